// Position, rotation and scale in a hierarchy. Left-handed, y up, forward +z.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

#include <string_view>
#include <vector>

namespace Engine {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // --- Local -----------------------------------------------------------------------------
    const Vector3& localPosition() const { return m_LocalPosition; }
    const Quaternion& localRotation() const { return m_LocalRotation; }
    const Vector3& localScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const;                 // each in [0, 360)
    void SetLocalEulerAngles(const Vector3& degrees);

    // --- World -----------------------------------------------------------------------------
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const;                      // each in [0, 360)
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    // --- Conversions -----------------------------------------------------------------------
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    // --- Motion ----------------------------------------------------------------------------
    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vectors::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vectors::up);

    // --- Hierarchy -------------------------------------------------------------------------
    Transform* parent() const { return m_Parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;               // throws std::out_of_range
    const std::vector<Transform*>& children() const { return m_Children; }
    Transform* Find(std::string_view path) const;       // "a/b": direct children by name, nullptr if absent
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;    // true for itself
    void DetachChildren();

    // Bumps whenever this transform or an ancestor changes (renderers and layout compare it).
    uint64_t version() const;
    // Bumps whenever any transform gets a new parent or loses one (what looks up the hierarchy,
    // such as a collider's body, compares it instead of looking again every time it moves).
    static uint64_t hierarchyVersion();

protected:
    // Called when this transform itself changes (not for an ancestor's change), and only on a
    // transform that asked for it: RectTransform re-lays out.
    virtual void OnTransformChanged() {}
    void NoticeChanges() { m_NoticesChanges = true; }

private:
    friend class GameObject;
    friend class Instantiator;
    void MarkDirty();                                   // this transform changed
    void Invalidate();                                  // its world matrix and version, and its subtree's
    void AttachTo(Transform* parent, int index);        // raw hierarchy edit without world fix-up
    void Detach();
    void CopyLocalFrom(const Transform& other);

    Vector3 m_LocalPosition{0.f};
    Quaternion m_LocalRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 m_LocalScale{1.f};
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;                 // in sibling order
    mutable Matrix4x4 m_World{1.f};
    // A change marks the subtree below it once: where both flags are already set they are set on
    // every transform below too (a matrix is computed after its parent's; a version is read after
    // its ancestors' flags are cleared), so the marking stops there.
    mutable bool m_WorldDirty = true;
    mutable bool m_VersionUnread = false;               // bumped since version() was last read
    mutable uint64_t m_Version = 1;
    bool m_NoticesChanges = false;
};

}  // namespace Engine
