/*
 * Lists enabled renderers for drawing, hands out materials either shared or as private copies, and
 * works out world bounds. Copies are made when material() or materials() is first called, and two
 * flags record which entries are already private. The mesh filter lookup is cached against the
 * object's component version.
 */
#include "platform/render/MeshRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/core/DenseList.h"

#include <algorithm>

namespace Engine {

namespace {
DenseList<MeshRenderer>& ActiveMeshRenderers() {
    static DenseList<MeshRenderer> list;
    return list;
}
}  // namespace

MeshRenderer::~MeshRenderer() { ActiveMeshRenderers().Remove(m_ListIndex); }

void MeshRenderer::OnEnable() {
    ActiveMeshRenderers().Add(this, m_ListIndex);
    m_Registered = true;
}

void MeshRenderer::OnDisable() {
    ActiveMeshRenderers().Remove(m_ListIndex);
    m_Registered = false;
}

const std::vector<MeshRenderer*>& MeshRenderer::active() { return ActiveMeshRenderers().items(); }

const MeshFilter* MeshRenderer::filter() const {
    const GameObject* go = gameObject();
    // A missing filter is cached as well, so nullptr is not searched for again until the version
    // moves.
    if (m_FilterSeen != go->componentsVersion()) {
        m_Filter = go->GetComponent<MeshFilter>();
        m_FilterSeen = go->componentsVersion();
    }
    return m_Filter;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterials.assign(1, std::move(material));
    // The new material is shared, so the next material() call must clone again.
    m_OwnFirst = m_OwnAll = false;
}

Material* MeshRenderer::material() {
    if (sharedMaterials.empty()) return nullptr;
    if (!m_OwnFirst && sharedMaterials[0]) sharedMaterials[0] = sharedMaterials[0]->Clone();
    m_OwnFirst = true;
    return sharedMaterials[0].get();
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    if (!m_OwnAll) {
        // Skipping an entry that material() already cloned keeps pointers from that call valid.
        for (size_t i = m_OwnFirst ? 1 : 0; i < sharedMaterials.size(); ++i)
            if (sharedMaterials[i]) sharedMaterials[i] = sharedMaterials[i]->Clone();
        m_OwnFirst = m_OwnAll = true;
    }
    return sharedMaterials;
}

Bounds MeshRenderer::bounds() const {
    const Transform* t = transform();
    const MeshFilter* filter = this->filter();
    if (!filter || !filter->mesh()) return Bounds(t->position(), Vector3(0.f));
    // The eight corners of the mesh box, taken to the world.
    const Bounds& local = filter->mesh()->bounds();
    const Matrix4x4& m = t->localToWorldMatrix();
    // The transformed centre lies inside the final box, so it is a sound start for growing.
    Bounds world(Vector3(m * Vector4(local.center, 1.f)), Vector3(0.f));
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i pick the signs: i = 5 gives +x, -y, +z.
        const Vector3 corner = local.center + local.extents * Vector3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
        world.Encapsulate(Vector3(m * Vector4(corner, 1.f)));
    }
    return world;
}

}  // namespace Engine
