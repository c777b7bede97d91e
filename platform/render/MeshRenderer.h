// Draws its object's MeshFilter mesh with one material per sub-mesh, while active and enabled.
// Renderers that share a mesh and a material are drawn together in one instanced batch.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"

#include <memory>
#include <vector>

namespace Engine {

class Material;
class MeshFilter;

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

    // --- Materials (entry i draws sub-mesh i; the last one serves any further sub-meshes) ---
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get(); }
    void SetSharedMaterial(std::shared_ptr<Material> material);          // replaces the whole list
    Material* material();            // this renderer's own copy of material 0, made on first use
    const std::vector<std::shared_ptr<Material>>& materials();           // own copies of all

    // --- Reading ---------------------------------------------------------------------------
    Bounds bounds() const;           // world-space box around the mesh (empty at the position if none)
    bool isVisible() const { return m_Registered; }                      // active, enabled, listed for drawing
    const MeshFilter* filter() const;   // its object's, looked up again only when components come or go

    // --- The renderer's list of what to draw -----------------------------------------------------
    static const std::vector<MeshRenderer*>& active();                   // dense, no order

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_Registered = false;
    int m_ListIndex = -1;                // slot in active()
    bool m_OwnFirst = false;             // material 0 is this renderer's own copy
    bool m_OwnAll = false;               // every material is
    mutable const MeshFilter* m_Filter = nullptr;
    mutable uint32_t m_FilterSeen = ~0u;  // the object's components version m_Filter was found at
};

}  // namespace Engine
