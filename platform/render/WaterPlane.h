// A square sheet of water on its object's x-z plane, centred on the object: gentle moving waves
// with soft highlights from the light and the sky. Drawn after opaque objects, slightly see-through.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

#include <memory>
#include <vector>

namespace Engine {

class Mesh;

class WaterPlane : public Component {
public:
    WaterPlane() = default;
    ~WaterPlane() override;

    // --- Shape -----------------------------------------------------------------------------
    float size = 200.f;                 // edge length, world units
    int cells = 96;                     // grid cells per edge (waves bend the sheet between them)

    // --- Waves -----------------------------------------------------------------------------
    float waveHeight = 0.28f;           // crest above rest, world units
    float waveLength = 7.f;             // world units between crests
    float waveSpeed = 0.6f;             // world units per second

    // --- Colours ---------------------------------------------------------------------------
    Color deepColor{0.05f, 0.33f, 0.58f, 0.90f};       // alpha: opacity
    Color shallowColor{0.16f, 0.60f, 0.74f, 0.90f};    // toward the crests
    Color highlightColor{1.f, 1.f, 1.f, 0.55f};        // sun glints; alpha: strength

    // --- For the renderer ------------------------------------------------------------------
    Mesh* mesh();                       // the grid, rebuilt when size or cells change
    static const std::vector<WaterPlane*>& active();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Mesh> m_Mesh;
    float m_BuiltSize = -1.f;
    int m_BuiltCells = -1;
    int m_ListIndex = -1;               // slot in active()
};

}  // namespace Engine
