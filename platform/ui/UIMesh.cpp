/*
 * Collects a graphic's triangles and groups neighbouring ones that share a texture into parts.
 */
#include "platform/ui/UIMesh.h"

namespace Engine {

void UIMesh::Clear() {
    m_Vertices.clear();
    m_Indices.clear();
    m_Parts.clear();
}

void UIMesh::Extend(const Texture* texture, uint32_t count) {
    // Only the last part is compared, which preserves drawing order: textures A, B, A make three
    // parts. The indices must already be pushed, hence the subtraction: a quad added after 12
    // indices makes 18, and its part starts at 18 - 6 = 12.
    if (m_Parts.empty() || m_Parts.back().texture != texture)
        m_Parts.push_back({texture, static_cast<uint32_t>(m_Indices.size()) - count, 0});
    m_Parts.back().indexCount += count;
}

void UIMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Texture* texture, uint8_t slot) {
    const auto first = static_cast<uint32_t>(m_Vertices.size());
    m_Vertices.push_back({{min.x, min.y}, {uvMin.x, uvMin.y}, slot});
    m_Vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, slot});
    m_Vertices.push_back({{max.x, max.y}, {uvMax.x, uvMax.y}, slot});
    m_Vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, slot});
    // Two triangles sharing the diagonal from min to max.
    for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) m_Indices.push_back(first + i);
    Extend(texture, 6);
}

void UIMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c, const Texture* texture) {
    m_Indices.push_back(a);
    m_Indices.push_back(b);
    m_Indices.push_back(c);
    Extend(texture, 3);
}

}  // namespace Engine
