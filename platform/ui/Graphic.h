// Base of everything a canvas draws (Image, Text): a colour, whether it catches pointer hits, and
// geometry in its RectTransform's rectangle, rebuilt only when the graphic or its rectangle
// changes. Adding a graphic gives its object a RectTransform if it has none.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/render/UIDrawList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIMesh.h"

#include <array>
#include <cstdint>

namespace Engine {

class Canvas;

class Graphic : public Component {
public:
    static constexpr int kMaxColorSlots = 3;
    using Palette = std::array<Color, kMaxColorSlots>;

    ~Graphic() override;

    // --- Appearance ------------------------------------------------------------------------
    const Color& color() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }
    float alpha() const { return m_Color.a; }
    void SetAlpha(float a) { SetColor(m_Color.WithAlpha(a)); }
    // Multiplied into the colour when drawn; selectables use it for their colour transitions,
    // so the colour a screen sets stays its own. Not serialized.
    const Color& tint() const { return m_Tint; }
    void SetTint(const Color& tint) { m_Tint = tint; }
    // The colours of the mesh's colour slots (slot 0: color()); multiplied by tint when drawn.
    virtual void GetPalette(Palette& out) const;

    // --- Pointer hits ----------------------------------------------------------------------
    bool raycastTarget = true;   // catches presses for itself and everything drawn under it

    // --- Geometry --------------------------------------------------------------------------
    RectTransform* rectTransform() const;
    Canvas* canvas() const;                        // the root canvas above it, or nullptr
    void SetVerticesDirty() { m_MeshDirty = true; }
    // The geometry, rebuilt first if it is out of date. canvasScale is the root canvas's scale
    // factor (text rasterizes at font size × scale); < 0 looks it up.
    const UIMesh& GetMesh(float canvasScale = -1.f);
    uint64_t meshBuildCount() const { return m_BuildCount; }   // how often the geometry was rebuilt
    // A graphic whose geometry is new every frame (UI particles) writes it into the canvas's draw
    // list itself, in its place in drawing order, and answers true; `alpha` is what the canvas
    // groups above leave of it (2D masks do not clip it). The others answer false and are drawn
    // from their cached mesh.
    virtual bool WriteDrawList(UIDrawList& list, float alpha) { (void)list, (void)alpha; return false; }

protected:
    Graphic() = default;
    virtual void OnPopulateMesh(UIMesh& mesh, float canvasScale) = 0;
    virtual bool DependsOnCanvasScale() const { return false; }
    void OnAttached() override;

private:
    Color m_Color = Color::White();
    Color m_Tint = Color::White();
    UIMesh m_Mesh;
    uint64_t m_BuiltRectVersion = 0;    // the RectTransform rect the mesh was built for
    float m_BuiltScale = 0.f;
    uint64_t m_BuildCount = 0;
    bool m_MeshDirty = true;
};

}  // namespace Engine
