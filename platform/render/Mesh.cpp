/*
 * Stores mesh geometry in memory, checks what callers pass in and raises a version number so that
 * a backend can tell its uploaded copy is stale. Vertices must be set first, because the other
 * streams and the triangle indices are checked against the current vertex count. Normals are
 * derived from the triangles, so RecalculateNormals comes after SetTriangles.
 */
#include "platform/render/Mesh.h"
#include "platform/render/Graphics.h"

#include <stdexcept>
#include <string>

namespace Engine {

namespace {
template <class T>
void CheckStream(std::span<const T> data, size_t vertexCount, const char* what) {
    // An empty stream passes for any vertex count, which is how a caller removes one.
    if (!data.empty() && data.size() != vertexCount)
        throw std::invalid_argument(std::string("Mesh: ") + what + " has " + std::to_string(data.size()) +
                                    " entries for " + std::to_string(vertexCount) + " vertices");
}
}  // namespace

Mesh::Mesh(std::string name) : Object(std::move(name)) { m_SubMeshes.resize(1); }

Mesh::~Mesh() {
    // A handle of 0 skips the backend altogether.
    if (backendHandle) Graphics::backend().ReleaseMesh(*this);
}

// Going from 4 vertices to 6 drops the old normals, colours and uv. With an equal count they stay,
// so after moving points call RecalculateNormals if the shape has changed.
void Mesh::SetVertices(std::span<const Vector3> vertices) {
    m_Vertices.assign(vertices.begin(), vertices.end());
    // Streams that no longer match the vertex count would be read past their end.
    if (m_Normals.size() != m_Vertices.size()) m_Normals.clear();
    if (m_Colors.size() != m_Vertices.size()) m_Colors.clear();
    if (m_UV.size() != m_Vertices.size()) m_UV.clear();
    Changed();
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
    CheckStream(normals, m_Vertices.size(), "normals");
    m_Normals.assign(normals.begin(), normals.end());
    Changed();
}

void Mesh::SetColors(std::span<const Color32> colors) {
    CheckStream(colors, m_Vertices.size(), "colors");
    m_Colors.assign(colors.begin(), colors.end());
    Changed();
}

void Mesh::SetColors(std::span<const Color> colors) {
    CheckStream(colors, m_Vertices.size(), "colors");
    m_Colors.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) m_Colors[i] = colors[i].To32();
    Changed();
}

void Mesh::SetUVs(std::span<const Vector2> uv) {
    CheckStream(uv, m_Vertices.size(), "uv");
    m_UV.assign(uv.begin(), uv.end());
    Changed();
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 1) throw std::invalid_argument("Mesh: a mesh has at least one sub-mesh");
    // Growing keeps the existing triangle lists; shrinking discards those past the new count.
    m_SubMeshes.resize(static_cast<size_t>(count));
    Changed();
}

// Every check runs before the assignment, so a throw leaves the mesh as it was.
void Mesh::SetTriangles(std::span<const int> triangles, int subMesh, bool calculateBounds) {
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw std::out_of_range("Mesh: sub-mesh " + std::to_string(subMesh) + " of " + std::to_string(subMeshCount()));
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument("Mesh: triangle index count " + std::to_string(triangles.size()) + " is not a multiple of 3");
    const int limit = vertexCount();
    for (int i : triangles)
        if (i < 0 || i >= limit)
            throw std::invalid_argument("Mesh: triangle index " + std::to_string(i) + " is outside the " +
                                        std::to_string(limit) + " vertices");
    m_SubMeshes[static_cast<size_t>(subMesh)].assign(triangles.begin(), triangles.end());
    // The box covers all vertices, not just this sub-mesh. When filling several sub-meshes, pass
    // false and call RecalculateBounds once at the end.
    if (calculateBounds) RecalculateBounds();
    Changed();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw std::out_of_range("Mesh: sub-mesh " + std::to_string(subMesh) + " of " + std::to_string(subMeshCount()));
    return m_SubMeshes[static_cast<size_t>(subMesh)];
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    all.reserve(static_cast<size_t>(indexCount()));
    for (const auto& s : m_SubMeshes) all.insert(all.end(), s.begin(), s.end());
    return all;
}

int Mesh::indexCount() const {
    size_t n = 0;
    for (const auto& s : m_SubMeshes) n += s.size();
    return static_cast<int>(n);
}

void Mesh::Clear() {
    m_Vertices.clear();
    m_Normals.clear();
    m_Colors.clear();
    m_UV.clear();
    // One list has to remain, since SetTriangles writes to sub-mesh 0 by default.
    m_SubMeshes.resize(1);
    m_SubMeshes[0].clear();
    m_Bounds = {};
    Changed();
}

void Mesh::RecalculateNormals() {
    m_Normals.assign(m_Vertices.size(), Vector3(0.f));
    for (const auto& s : m_SubMeshes) {
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            const Vector3& a = m_Vertices[static_cast<size_t>(s[t])];
            const Vector3& b = m_Vertices[static_cast<size_t>(s[t + 1])];
            const Vector3& c = m_Vertices[static_cast<size_t>(s[t + 2])];
            // Clockwise front faces in a left-handed world: (b-a)×(c-a) points out of the front.
            const Vector3 n = glm::cross(b - a, c - a);   // length = twice the area: area weighting
            // Summing unnormalised normals gives the weighting: a right triangle with legs of 2
            // adds length 4, one with legs of 1 adds length 1, so the larger pulls a shared vertex
            // four times as hard.
            for (int k = 0; k < 3; ++k) m_Normals[static_cast<size_t>(s[t + k])] += n;
        }
    }
    for (auto& n : m_Normals) n = Vectors::Normalized(n);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (m_Vertices.empty()) {
        m_Bounds = {};
        return;
    }
    // Starting from a real vertex instead of zero keeps the origin out of the box: x values from 2
    // to 5 give a minimum of 2.
    Vector3 lo = m_Vertices[0], hi = m_Vertices[0];
    for (const auto& v : m_Vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    m_Bounds.SetMinMax(lo, hi);
}

}  // namespace Engine
