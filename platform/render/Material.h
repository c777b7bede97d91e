// How a surface looks: colour, texture, lighting and blending. Renderers share materials; a
// renderer's material() makes it a copy of its own on first use.
#pragma once

#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <memory>
#include <string>

namespace Engine {

class Texture;

enum class Shading {
    Lit,      // the directional light, ambient and fog
    Unlit,    // colour × texture as is (fog still applies)
};

class Material : public Object {
public:
    explicit Material(std::string name = "Material");
    static std::shared_ptr<Material> Create(Color color, Shading shading = Shading::Lit, std::string name = "Material");
    std::shared_ptr<Material> Clone() const;                   // same settings, new identity

    // --- Surface ---------------------------------------------------------------------------
    Color color = Color::White();
    std::shared_ptr<Texture> mainTexture;                      // nullptr: plain colour
    Vector2 mainTextureScale{1.f, 1.f};
    Vector2 mainTextureOffset{0.f, 0.f};
    Color emission = Color::Black();                           // added after lighting (glow)

    // --- Shading and blending ----------------------------------------------------------------
    Shading shading = Shading::Lit;
    bool flatShading = true;        // lit: one normal per face (the low-poly look); else the mesh normals
    bool transparent = false;       // alpha-blended, drawn after opaque objects, back to front
    bool doubleSided = false;       // no back-face culling
    int renderQueue = 0;            // within opaque or transparent: lower draws first

    // --- For render backends -------------------------------------------------------------------
    uint32_t sortKey() const { return m_SortKey; }             // unique per material, for batching
private:
    uint32_t m_SortKey;
};

}  // namespace Engine
