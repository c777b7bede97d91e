/*
 * Checks the mesh data that the renderer relies on, without any graphics device. The first tests
 * cover the rules a mesh enforces: vertices are set first, and triangles and per-vertex streams
 * are then checked against their count. The next ones cover what a mesh derives from that data,
 * namely normals, bounds and a version number that tells a backend when to upload again. The last
 * test walks through the triangles of the built-in shapes and checks size and winding, since
 * back-face culling would hide a face wound the wrong way.
 */
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace Engine;

namespace {

// Four corners, so the valid indices are 0 to 3.
std::vector<Vector3> QuadVertices() { return {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}; }

TEST(Mesh, RejectsTrianglesThatReadPastTheVertices) {
    Mesh mesh;
    mesh.SetVertices(QuadVertices());
    // Index 4 is one past the last vertex. The next two lines try a negative index and a count
    // that is not a multiple of three. A sub-mesh that does not exist is a different error,
    // out_of_range, because a new mesh has only sub-mesh 0.
    EXPECT_THROW(mesh.SetTriangles(std::vector<int>{0, 1, 4}), std::invalid_argument);
    EXPECT_THROW(mesh.SetTriangles(std::vector<int>{0, -1, 2}), std::invalid_argument);
    EXPECT_THROW(mesh.SetTriangles(std::vector<int>{0, 1}), std::invalid_argument);
    EXPECT_THROW(mesh.SetTriangles(std::vector<int>{0, 1, 2}, 1), std::out_of_range);
    EXPECT_TRUE(mesh.GetTriangles(0).empty()) << "a rejected list must leave the old one";
}

TEST(Mesh, StreamsMustMatchTheVertexCount) {
    Mesh mesh;
    mesh.SetVertices(QuadVertices());
    EXPECT_THROW(mesh.SetUVs(std::vector<Vector2>(3)), std::invalid_argument);
    EXPECT_THROW(mesh.SetNormals(std::vector<Vector3>(5)), std::invalid_argument);
    mesh.SetUVs(std::vector<Vector2>(4));
    // Colours are given as floats and stored as bytes, so 1.0 reads back as 255.
    mesh.SetColors(std::vector<Color>(4, Color::Red()));
    EXPECT_EQ(mesh.colors()[2], (Color32{255, 0, 0, 255}));
    // Fewer vertices: streams of the old count would be read past their end, so they go.
    mesh.SetVertices(std::vector<Vector3>(3));
    EXPECT_TRUE(mesh.uv().empty());
    EXPECT_TRUE(mesh.colors().empty());
}

TEST(Mesh, SubMeshesKeepTheirOwnTrianglesAndConcatenateInOrder) {
    Mesh mesh;
    mesh.SetVertices(QuadVertices());
    mesh.SetSubMeshCount(2);
    mesh.SetTriangles(std::vector<int>{0, 1, 2}, 0);
    mesh.SetTriangles(std::vector<int>{0, 2, 3}, 1);
    // The lists are joined with their index values unchanged: all sub-meshes index the same
    // vertices.
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh.indexCount(), 6);
    EXPECT_THROW(mesh.SetSubMeshCount(0), std::invalid_argument);
}

TEST(Mesh, ClearLeavesOneEmptySubMeshAndBumpsTheVersion) {
    Mesh mesh;
    mesh.SetVertices(QuadVertices());
    mesh.SetSubMeshCount(3);
    // Filling the last of three sub-meshes means Clear has to drop the extra sub-meshes as well as
    // the triangles.
    mesh.SetTriangles(std::vector<int>{0, 1, 2}, 2);
    const uint64_t before = mesh.version();
    mesh.Clear();
    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_EQ(mesh.subMeshCount(), 1);
    EXPECT_TRUE(mesh.GetTriangles(0).empty());
    EXPECT_GT(mesh.version(), before) << "backends re-upload only when the version moves";
}

TEST(Mesh, NormalsPointOutOfClockwiseFrontFaces) {
    // Seen from -z (a camera looking along +z) the quad 0-1-2-3 runs clockwise: its front faces -z.
    Mesh mesh;
    mesh.SetVertices(QuadVertices());
    mesh.SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
    // For triangle 0-1-2 the edges from vertex 0 are (0, 2, 0) and (2, 2, 0). Their cross product
    // is (0, 0, -4), which has the unit normal (0, 0, -1).
    mesh.RecalculateNormals();
    for (const Vector3& n : mesh.normals()) {
        EXPECT_NEAR(n.x, 0.f, 1e-6f);
        EXPECT_NEAR(n.y, 0.f, 1e-6f);
        EXPECT_NEAR(n.z, -1.f, 1e-6f);
    }
}

TEST(Mesh, BoundsFollowTheVertices) {
    Mesh mesh;
    mesh.SetVertices(std::vector<Vector3>{{-1, 0, 2}, {3, 5, 2}, {0, -2, 6}});
    mesh.SetTriangles(std::vector<int>{0, 1, 2});
    // Each axis is taken on its own: the lowest x comes from the first vertex, the lowest y from
    // the third. A corner of the box need not be a vertex.
    EXPECT_EQ(mesh.bounds().min(), Vector3(-1, -2, 2));
    EXPECT_EQ(mesh.bounds().max(), Vector3(3, 5, 6));
}

// Every primitive: the documented size, and every face wound clockwise seen from outside (its
// normal points away from the shape's axis), which is what back-face culling keeps.
TEST(Primitives, HaveTheDocumentedSizeAndOutwardFaces) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    } cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}}, {PrimitiveType::Cylinder, {1, 2, 1}},
        {PrimitiveType::Capsule, {1, 2, 1}},  {PrimitiveType::Cone, {1, 1, 1}},   {PrimitiveType::Plane, {10, 0, 10}},
        {PrimitiveType::Quad, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const auto mesh = Primitives::GetMesh(c.type);
        EXPECT_EQ(mesh, Primitives::GetMesh(c.type)) << "shared meshes are made once";
        // With an empty triangle list the loop below would check nothing and pass.
        ASSERT_GT(mesh->indexCount(), 0);
        const Vector3 size = mesh->bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 0.02f);
        EXPECT_NEAR(size.y, c.size.y, 0.02f);
        EXPECT_NEAR(size.z, c.size.z, 0.02f);
        EXPECT_NEAR(glm::length(mesh->bounds().center), 0.f, 1e-4f);
        const auto& v = mesh->vertices();
        const auto& t = mesh->GetTriangles(0);
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vector3 a = v[static_cast<size_t>(t[i])], b = v[static_cast<size_t>(t[i + 1])], d = v[static_cast<size_t>(t[i + 2])];
            // The length does not matter, only the direction. A triangle without area gives a zero
            // vector and fails the check below too.
            const Vector3 n = glm::cross(b - a, d - a);
            const Vector3 centroid = (a + b + d) / 3.f;
            // Flat shapes contain their own centre, so the centroid says nothing about their front
            // and a fixed direction is used. For the capsule, the nearest point on its inner axis
            // is subtracted: a centroid at y = 0.8 is measured from y = 0.5, one at y = 0.2
            // straight sideways. The other shapes surround the origin, so the centroid itself
            // points outward.
            Vector3 outward;
            if (c.type == PrimitiveType::Plane) outward = Vectors::up;
            else if (c.type == PrimitiveType::Quad) outward = Vectors::back;
            else if (c.type == PrimitiveType::Capsule) outward = centroid - Vector3(0, std::clamp(centroid.y, -0.5f, 0.5f), 0);
            else outward = centroid;
            ASSERT_GT(glm::dot(n, outward), 0.f) << "face " << i / 3 << " faces inward";
        }
    }
}

}  // namespace
