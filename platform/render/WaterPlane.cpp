/*
 * Lists the enabled water planes for the renderer and builds each one's flat grid on demand.
 * Enabling adds a plane to the shared list, and disabling or destroying it removes it through its
 * stored slot. The grid is kept until size or the clamped cell count differs from the last build.
 */
#include "platform/render/WaterPlane.h"
#include "platform/render/Mesh.h"
#include "platform/core/DenseList.h"

#include <algorithm>

namespace Engine {

namespace {
DenseList<WaterPlane>& ActiveWaterPlanes() {
    static DenseList<WaterPlane> list;
    return list;
}
}  // namespace

WaterPlane::~WaterPlane() { ActiveWaterPlanes().Remove(m_ListIndex); }
void WaterPlane::OnEnable() { ActiveWaterPlanes().Add(this, m_ListIndex); }
void WaterPlane::OnDisable() { ActiveWaterPlanes().Remove(m_ListIndex); }
const std::vector<WaterPlane*>& WaterPlane::active() { return ActiveWaterPlanes().items(); }

Mesh* WaterPlane::mesh() {
    // The clamped count is also what gets remembered, so 600 cells builds a 512 grid once, not on
    // every call.
    const int n = std::clamp(cells, 1, 512);
    if (m_Mesh && m_BuiltSize == size && m_BuiltCells == n) return m_Mesh.get();
    if (!m_Mesh) m_Mesh = std::make_shared<Mesh>("Water");
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    vertices.reserve(static_cast<size_t>((n + 1) * (n + 1)));
    uv.reserve(vertices.capacity());
    triangles.reserve(static_cast<size_t>(n * n * 6));
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const Vector2 t(static_cast<float>(x) / static_cast<float>(n), static_cast<float>(z) / static_cast<float>(n));
            vertices.emplace_back((t.x - 0.5f) * size, 0.f, (t.y - 0.5f) * size);
            uv.push_back(t);
        }
    // Clockwise seen from above (+y), so the sheet faces up.
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Corners of one cell, with n + 1 vertices per row: for n = 2 and x = z = 1 they are
            // 4, 5, 7 and 8.
            const int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    m_Mesh->Clear();
    m_Mesh->SetVertices(vertices);
    m_Mesh->SetUVs(uv);
    m_Mesh->SetTriangles(triangles);
    m_BuiltSize = size;
    m_BuiltCells = n;
    return m_Mesh.get();
}

}  // namespace Engine
