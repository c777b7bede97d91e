// Triangle geometry built at run time or by the primitive makers: vertices with normals, colours
// and texture coordinates, and one triangle list per sub-mesh (one material each).
// Front faces wind clockwise as seen by the viewer, in the left-handed world.
#pragma once

#include "platform/core/Object.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class Mesh : public Object {
public:
    explicit Mesh(std::string name = "Mesh");
    ~Mesh() override;

    // --- Vertex streams (normals, colours, uv are optional: empty or one per vertex) --------
    const std::vector<Vector3>& vertices() const { return m_Vertices; }
    const std::vector<Vector3>& normals() const { return m_Normals; }
    const std::vector<Color32>& colors() const { return m_Colors; }
    const std::vector<Vector2>& uv() const { return m_UV; }
    int vertexCount() const { return static_cast<int>(m_Vertices.size()); }
    void SetVertices(std::span<const Vector3> vertices);
    void SetNormals(std::span<const Vector3> normals);   // std::invalid_argument unless empty or one per vertex
    void SetColors(std::span<const Color32> colors);     // likewise
    void SetColors(std::span<const Color> colors);
    void SetUVs(std::span<const Vector2> uv);            // likewise

    // --- Triangles, per sub-mesh --------------------------------------------------------------
    // Three indices per triangle, each below vertexCount (std::invalid_argument otherwise);
    // std::out_of_range for a sub-mesh at or past subMeshCount.
    int subMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
    void SetSubMeshCount(int count);                     // at least 1; new sub-meshes start empty
    void SetTriangles(std::span<const int> triangles, int subMesh = 0, bool calculateBounds = true);
    const std::vector<int>& GetTriangles(int subMesh) const;
    std::vector<int> triangles() const;                  // every sub-mesh, in order
    int indexCount() const;                              // over every sub-mesh

    // --- Maintenance -------------------------------------------------------------------------
    void Clear();                                        // no vertices, one empty sub-mesh; keeps capacity
    void RecalculateNormals();                           // area-weighted, over shared vertices
    void RecalculateBounds();
    const Bounds& bounds() const { return m_Bounds; }
    void MarkDynamic() { m_Dynamic = true; }             // changes often: backends stream it
    bool isDynamic() const { return m_Dynamic; }

    // --- For render backends -----------------------------------------------------------------
    uint64_t version() const { return m_Version; }       // bumps with every change
    uint32_t backendHandle = 0;                          // owned by the active backend
    uint64_t uploadedVersion = 0;

private:
    void Changed() { ++m_Version; }
    std::vector<Vector3> m_Vertices;
    std::vector<Vector3> m_Normals;
    std::vector<Color32> m_Colors;
    std::vector<Vector2> m_UV;
    std::vector<std::vector<int>> m_SubMeshes;           // never empty
    Bounds m_Bounds;
    uint64_t m_Version = 1;
    bool m_Dynamic = false;
};

}  // namespace Engine
