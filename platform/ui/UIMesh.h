// The geometry of one graphic in its own rectangle's space: textured, coloured triangles in
// drawing order. Vertices name a colour slot of their graphic instead of a colour, so a change of
// colour or alpha (a fade) never rebuilds the geometry. A graphic fills it in OnPopulateMesh.
#pragma once

#include "platform/math/Vector.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Texture;

struct UIMeshVertex {
    Vector2 position;          // units, relative to the graphic's pivot
    Vector2 uv;
    uint8_t colorSlot = 0;     // 0 the graphic's colour; further slots are the graphic's own (outline, shadow)
};

// A run of indices that samples one texture.
struct UIMeshPart {
    const Texture* texture = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UIMesh {
public:
    // --- Building --------------------------------------------------------------------------
    void Clear();                                                  // keeps capacity
    // An axis-aligned quad from min to max with texture coordinates uvMin..uvMax.
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Texture* texture, uint8_t slot = 0);
    uint32_t AddVertex(const UIMeshVertex& v) { m_Vertices.push_back(v); return static_cast<uint32_t>(m_Vertices.size() - 1); }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, const Texture* texture);

    // --- Reading ---------------------------------------------------------------------------
    const std::vector<UIMeshVertex>& vertices() const { return m_Vertices; }
    const std::vector<uint32_t>& indices() const { return m_Indices; }
    const std::vector<UIMeshPart>& parts() const { return m_Parts; }
    bool empty() const { return m_Indices.empty(); }

private:
    void Extend(const Texture* texture, uint32_t count);
    std::vector<UIMeshVertex> m_Vertices;
    std::vector<uint32_t> m_Indices;
    std::vector<UIMeshPart> m_Parts;
};

}  // namespace Engine
