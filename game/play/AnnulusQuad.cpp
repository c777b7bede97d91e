/*
 * Builds a flat ring of quads, dashed or unbroken, and hands it to the object's mesh filter.
 * InitAndBuild secures the filter and the mesh, fixes the ring's measures and starts a dashed
 * build. Both rebuild calls go through RebuildRing, which fills the member buffers, and Upload,
 * which passes them to the mesh. InitAndBuild has to come first, since it is the step that obtains
 * the filter.
 */
#include "game/play/AnnulusQuad.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

#include <cmath>

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(AnnulusQuad, r.Field("depth", &AnnulusQuad::depth).Field("radius", &AnnulusQuad::radius).Field("width", &AnnulusQuad::width))

Vector3 AnnulusQuad::GetPos(float r, float angle) const {
    return {std::sin(angle * Deg2Rad) * r, std::cos(angle * Deg2Rad) * r, 0.f};
}

void AnnulusQuad::InitAndBuild(float newRadius) {
    if (!_meshFilter) {
        MeshFilter* filter = GetComponent<MeshFilter>();
        if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
        _meshFilter = filter;
    }
    if (!mesh) mesh = std::make_shared<Mesh>("annulusQuad");
    // These replace whatever the scene set, and must be in place before the rebuild, which reads
    // all three.
    radius = newRadius;
    depth = 6;
    width = 0.1f;
    RebuildRingDataDotted();
}

void AnnulusQuad::RebuildRingDataDotted() { RebuildRing(2); }   // every second segment: 30 dashes
void AnnulusQuad::RebuildRingDataFull() { RebuildRing(1); }

void AnnulusQuad::RebuildRing(int segmentStep) {
    if (!mesh) mesh = std::make_shared<Mesh>("annulusQuad");
    mesh->Clear();
    // depth must be above zero and divide 360 for the ring to close: 6 gives 60 segments, 7 would
    // give 51 and end at 357 degrees.
    const int n = 360 / depth;
    // Rounded up so that an odd n still has room for its last segment.
    const int count = 6 * ((n + segmentStep - 1) / segmentStep);
    Deg2Rad = 0.017453292f;
    radius1 = radius - width;
    if (static_cast<int>(vertices.size()) < count) vertices.assign(count, Vector3(0.f));
    if (static_cast<int>(indexes.size()) < count) indexes.assign(count, 0);
    if (static_cast<int>(uvs.size()) < count) uvs.assign(count, Vector2(0.f));

    int v = 0;
    for (int k = 1; k <= n; k += segmentStep) {
        const float a0 = static_cast<float>(depth * (k - 1));
        const float a1 = static_cast<float>(depth * k);
        // Two triangles of equal winding; corners are repeated, not shared, so index i is simply
        // vertex i.
        vertices[v++] = GetPos(radius, a0);
        vertices[v++] = GetPos(radius1, a0);
        vertices[v++] = GetPos(radius, a1);
        vertices[v++] = GetPos(radius, a1);
        vertices[v++] = GetPos(radius1, a0);
        vertices[v++] = GetPos(radius1, a1);
    }
    Upload(count);
}

void AnnulusQuad::Upload(int count) {
    // Entries past this build (left from a longer earlier one) become degenerate zero triangles.
    for (int i = 0; i < static_cast<int>(indexes.size()); ++i) indexes[i] = i < count ? i : 0;
    for (int i = count; i < static_cast<int>(vertices.size()); ++i) vertices[i] = Vector3(0.f);
    for (Vector2& uv : uvs) uv = Vector2(0.f);
    mesh->SetVertices(vertices);
    mesh->SetTriangles(indexes, 0, true);
    mesh->SetUVs(uvs);
    mesh->MarkDynamic();
    if (MeshFilter* filter = _meshFilter.Get()) filter->SetSharedMesh(mesh);
}

}  // namespace Game
