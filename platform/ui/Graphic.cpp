/*
 * Caches each graphic's mesh and rebuilds it in GetMesh when it is marked dirty or when the
 * rectangle version or scale differs from the last build. Colours travel apart from the mesh,
 * through GetPalette.
 */
#include "platform/ui/Graphic.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

Graphic::~Graphic() = default;

void Graphic::OnAttached() { gameObject()->AddComponent<RectTransform>(); }

// The cast relies on OnAttached having given the object a RectTransform.
RectTransform* Graphic::rectTransform() const { return static_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
    Canvas* c = GetComponentInParent<Canvas>(true);
    return c ? c->rootCanvas() : nullptr;
}

void Graphic::GetPalette(Palette& out) const { out.fill(m_Color); }

const UIMesh& Graphic::GetMesh(float canvasScale) {
    if (DependsOnCanvasScale() && canvasScale < 0.f) {
        const Canvas* c = canvas();
        canvasScale = c ? c->scaleFactor() : 1.f;
    }
    // Pinned to 1 so that a canvas scale change does not rebuild meshes that ignore it.
    if (!DependsOnCanvasScale()) canvasScale = 1.f;
    const uint64_t rectVersion = rectTransform()->rectVersion();
    if (m_MeshDirty || rectVersion != m_BuiltRectVersion || canvasScale != m_BuiltScale) {
        m_Mesh.Clear();
        OnPopulateMesh(m_Mesh, canvasScale);
        m_MeshDirty = false;
        m_BuiltRectVersion = rectVersion;
        m_BuiltScale = canvasScale;
        ++m_BuildCount;
    }
    return m_Mesh;
}

}  // namespace Engine
