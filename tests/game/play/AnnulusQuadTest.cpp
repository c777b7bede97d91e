/*
 * Checks the flat ring mesh that AnnulusQuad builds, first vertex by vertex for a dashed ring,
 * then for buffers that a shorter build takes over from a longer one. The fixture gives each test
 * a fresh component, and the tests call InitAndBuild before they read ringMesh. A dash is two
 * triangles with six vertices of its own, so the vertex and index counts are equal.
 */
#include "game/play/AnnulusQuad.h"
#include "platform/math/Mathf.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "tests/support/EngineTest.h"

#include <cmath>

using namespace Engine;
using Game::AnnulusQuad;

namespace {

class AnnulusQuadTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ring = GameObject::Create("annulusQuad")->AddComponent<AnnulusQuad>();
    }
    AnnulusQuad* ring = nullptr;
};

TEST_F(AnnulusQuadTest, DashedRingOfRadiusTenHasThirtyDashesBetweenRadiiTenAndNinePointNine) {
    ring->InitAndBuild(10.f);
    EXPECT_FLOAT_EQ(ring->radius, 10.f);
    EXPECT_FLOAT_EQ(ring->radius1, 9.9f);
    EXPECT_EQ(ring->depth, 6);
    const Mesh* mesh = ring->ringMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(ring->GetComponent<MeshFilter>()->mesh(), mesh);
    ASSERT_EQ(mesh->vertexCount(), 180);
    ASSERT_EQ(mesh->indexCount(), 180);

    // Vertex 0 of a dash is its outer start and vertex 5 its inner end. Dash 1 begins at vertex 6,
    // 12 degrees from +y towards +x, so at about (2.08, 9.78, 0).
    const auto& v = mesh->vertices();
    for (int dash = 0; dash < 30; ++dash) {
        const float a0 = 12.f * static_cast<float>(dash) * Mathf::Deg2Rad;   // dashes start every 12 degrees
        const float a1 = a0 + 6.f * Mathf::Deg2Rad;                          // and span 6
        const Vector3 outer0{std::sin(a0) * 10.f, std::cos(a0) * 10.f, 0.f};
        const Vector3 inner1{std::sin(a1) * 9.9f, std::cos(a1) * 9.9f, 0.f};
        const int base = dash * 6;
        EXPECT_NEAR(Vectors::Distance(v[base], outer0), 0.f, 1e-4f) << dash;
        EXPECT_NEAR(Vectors::Distance(v[base + 5], inner1), 0.f, 1e-4f) << dash;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(v[base + i].z, 0.f);
    }
    const auto tris = mesh->GetTriangles(0);
    for (int i = 0; i < 180; ++i) ASSERT_EQ(tris[i], i);
}

TEST_F(AnnulusQuadTest, RebuildingReusesTheMeshAndZeroesWhatALongerBuildLeft) {
    ring->InitAndBuild(10.f);
    Mesh* mesh = ring->ringMesh();
    ring->RebuildRingDataFull();
    EXPECT_EQ(mesh->vertexCount(), 360);
    ring->InitAndBuild(6.f);
    EXPECT_EQ(ring->ringMesh(), mesh);
    ASSERT_EQ(mesh->vertexCount(), 360);          // the buffers keep their length
    EXPECT_NEAR(Vectors::Magnitude(mesh->vertices()[0]), 6.f, 1e-5f);
    const auto tris = mesh->GetTriangles(0);
    // Nothing from entry 180 on belongs to the radius 6 ring. Three indices of 0 make a triangle
    // without area, so no part of the earlier full ring stays visible.
    for (int i = 180; i < 360; ++i) {
        EXPECT_EQ(mesh->vertices()[i], Vector3(0.f));
        EXPECT_EQ(tris[i], 0);
    }
}

}  // namespace
