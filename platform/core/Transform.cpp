/*
 * Keeps each transform's local position, rotation and scale, and works out world values from them
 * through the parent chain. Setters change the local values, world setters after converting into
 * the parent's space, and end in MarkDirty, which marks the subtree stale; the matrix is rebuilt
 * only when next read. Hierarchy edits take the transform out with Detach, then put it in a
 * parent's child list or the scene's roots. Neither raw step marks anything stale, so SetParent
 * and SetSiblingIndex call MarkDirty once the links are in place.
 */
#include "platform/core/Transform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Mathf.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

namespace Engine {

Transform::~Transform() = default;

void Transform::MarkDirty() {
    Invalidate();
    if (m_NoticesChanges) OnTransformChanged();
}

// Ten moves between two version() reads raise m_Version by one. A child is skipped only when both
// flags are set; if either was cleared by a read, it has to be marked again.
void Transform::Invalidate() {
    m_WorldDirty = true;
    if (!m_VersionUnread) {   // a reader that has not looked since the last bump needs no new one
        ++m_Version;
        m_VersionUnread = true;
    }
    for (Transform* c : m_Children)
        if (!c->m_WorldDirty || !c->m_VersionUnread) c->Invalidate();
}

// Clears the flag on the ancestors too, otherwise a later change higher up would stop at a parent
// still marked unread and never bump this one. The walk ends at the first ancestor already clear.
uint64_t Transform::version() const {
    for (const Transform* t = this; t && t->m_VersionUnread; t = t->m_Parent) t->m_VersionUnread = false;
    return m_Version;
}

void Transform::SetLocalPosition(const Vector3& p) { m_LocalPosition = p; MarkDirty(); }
void Transform::SetLocalRotation(const Quaternion& q) { m_LocalRotation = glm::normalize(q); MarkDirty(); }
void Transform::SetLocalScale(const Vector3& s) { m_LocalScale = s; MarkDirty(); }
Vector3 Transform::localEulerAngles() const { return Quaternions::ToEuler(m_LocalRotation); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Quaternions::Euler(d)); }

// Reading the parent's matrix first refreshes every stale ancestor, so a clean matrix never sits
// below a dirty one, which Invalidate relies on. Scale applies first, then rotation, then
// translation: local (1,0,0) under an unrotated parent at the origin with scale 2 lands at
// (2,0,0).
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (m_WorldDirty) {
        Matrix4x4 local = glm::translate(Matrix4x4(1.f), m_LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                          glm::scale(Matrix4x4(1.f), m_LocalScale);
        m_World = m_Parent ? m_Parent->localToWorldMatrix() * local : local;
        m_WorldDirty = false;
    }
    return m_World;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

// Composed from the quaternions rather than taken out of the matrix, so scale cannot distort it.
Quaternion Transform::rotation() const {
    return m_Parent ? glm::normalize(m_Parent->rotation() * m_LocalRotation) : m_LocalRotation;
}

// Multiplies axis by axis and ignores rotation between the levels.
Vector3 Transform::lossyScale() const { return m_Parent ? m_Parent->lossyScale() * m_LocalScale : m_LocalScale; }
Vector3 Transform::eulerAngles() const { return Quaternions::ToEuler(rotation()); }

void Transform::SetPosition(const Vector3& p) {
    m_LocalPosition = m_Parent ? Vector3(m_Parent->worldToLocalMatrix() * Vector4(p, 1.f)) : p;
    MarkDirty();
}

// Removes the parent's turn from the target: under a parent turned 30 degrees about y, a world
// turn of 90 about y is stored as 60.
void Transform::SetRotation(const Quaternion& q) {
    m_LocalRotation = glm::normalize(m_Parent ? glm::inverse(m_Parent->rotation()) * q : q);
    MarkDirty();
}

void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Quaternions::Euler(d)); }

// Both conversions read only the parent, so a single MarkDirty covers the two changes.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    m_LocalRotation = glm::normalize(m_Parent ? glm::inverse(m_Parent->rotation()) * q : q);
    m_LocalPosition = m_Parent ? Vector3(m_Parent->worldToLocalMatrix() * Vector4(p, 1.f)) : p;
    MarkDirty();
}

Vector3 Transform::forward() const { return rotation() * Vectors::forward; }
Vector3 Transform::right() const { return rotation() * Vectors::right; }
Vector3 Transform::up() const { return rotation() * Vectors::up; }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return Vector3(worldToLocalMatrix() * Vector4(p, 1.f)); }
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
// With w = 0 the translation drops out but scale still applies, unlike TransformDirection, which
// only rotates.
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.f)); }

void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

// Multiplying on the right turns about the transform's own axes, on the left about the world's.
void Transform::Rotate(const Vector3& euler, Space space) {
    const Quaternion q = Quaternions::Euler(euler);
    if (space == Space::Self) SetLocalRotation(m_LocalRotation * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    const Quaternion q = Quaternions::AngleAxis(degrees, axis);
    if (space == Space::Self) SetLocalRotation(m_LocalRotation * q);
    else SetRotation(q * rotation());
}

// Turns the offset from the point and the orientation alike: from (2,0,0), 180 degrees about y
// around (1,0,0) ends at the origin.
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = Quaternions::AngleAxis(degrees, axis);
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 dir = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(Quaternions::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("Transform::GetChild: index " + std::to_string(index) + " of " + std::to_string(childCount()));
    return m_Children[static_cast<size_t>(index)];
}

// The first child with a matching name is taken at each level, without going back to try a
// namesake. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->m_Children)
            if (c->gameObject()->name() == part) { next = c; break; }
        if (!next) return nullptr;
        at = next;
        // npos + 1 wraps to 0, so without this stop the last name would be looked up again one
        // level down.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (m_Parent) {
        for (size_t i = 0; i < m_Parent->m_Children.size(); ++i)
            if (m_Parent->m_Children[i] == this) return static_cast<int>(i);
        return 0;
    }
    Scene* scene = gameObject()->scene();
    if (!scene) return 0;
    const auto& roots = scene->GetRootGameObjects();
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i] == gameObject()) return static_cast<int>(i);
    return 0;
}

// The index counts after removal: moving A to 1 in A, B, C gives B, A, C. The parent is saved
// first because Detach clears it.
void Transform::SetSiblingIndex(int index) {
    Transform* p = m_Parent;
    Detach();
    if (p) AttachTo(p, index);
    else if (Scene* scene = gameObject()->scene()) scene->AddRoot(gameObject(), index);
    MarkDirty();
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(-1); }

namespace {
uint64_t g_HierarchyVersion = 1;   // main thread only, like every transform
}  // namespace

uint64_t Transform::hierarchyVersion() { return g_HierarchyVersion; }

// The children stay attached, so the whole subtree moves along.
void Transform::Detach() {
    ++g_HierarchyVersion;
    if (m_Parent) {
        auto& sib = m_Parent->m_Children;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (*it == this) { sib.erase(it); break; }
        m_Parent = nullptr;
    } else if (Scene* scene = gameObject()->scene()) {
        scene->RemoveRoot(gameObject());
    }
}

void Transform::AttachTo(Transform* parent, int index) {
    ++g_HierarchyVersion;
    m_Parent = parent;
    auto& sib = parent->m_Children;
    // A negative index or one past the end appends.
    if (index < 0 || index >= static_cast<int>(sib.size())) sib.push_back(this);
    else sib.insert(sib.begin() + index, this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    // IsChildOf is true for the transform itself, so this also refuses making it its own parent; a
    // cycle would leave the parent walks endless.
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("SetParent: \"" + gameObject()->name() + "\" cannot become a child of its own descendant.");
        return;
    }
    // Read before Detach, while the old parent chain still gives the world values.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    Detach();
    if (parent) {
        AttachTo(parent, -1);
        if (parent->gameObject()->scene() != gameObject()->scene()) gameObject()->SetScene(parent->gameObject()->scene());
    } else if (Scene* scene = gameObject()->scene()) {
        scene->AddRoot(gameObject());
    }

    // Solves for local values that give the old world pose under the new parent. Otherwise the
    // local values stay and the object may move in the world.
    if (worldPositionStays) {
        m_LocalRotation = parent ? glm::normalize(glm::inverse(parent->rotation()) * worldRot) : worldRot;
        const Vector3 ps = parent ? parent->lossyScale() : Vector3(1.f);
        // World scale 3 under a parent scale of 2 becomes 1.5; an axis the parent flattens to 0
        // gets 0 instead of a division by zero.
        m_LocalScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                               ps.z != 0 ? worldScale.z / ps.z : 0);
        m_LocalPosition = parent ? Vector3(parent->worldToLocalMatrix() * Vector4(worldPos, 1.f)) : worldPos;
    }
    // Needed even when the local values were kept, since the ancestors differ.
    MarkDirty();
    gameObject()->UpdateActiveInHierarchy();
    for (const auto& c : gameObject()->components()) c->OnParentChanged();
}

// Each SetParent erases the child from m_Children, which ends the loop; taking the last one shifts
// no others.
void Transform::DetachChildren() {
    while (!m_Children.empty()) m_Children.back()->SetParent(nullptr, true);
}

void Transform::CopyLocalFrom(const Transform& other) {
    m_LocalPosition = other.m_LocalPosition;
    m_LocalRotation = other.m_LocalRotation;
    m_LocalScale = other.m_LocalScale;
    MarkDirty();
}

}  // namespace Engine
