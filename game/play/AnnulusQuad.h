// The dashed ring on the water that shows the red bridge's reach: 30 dashes of 6 degrees with
// 6-degree gaps, built at run time in the object's local x-y plane (angle 0 on +y, growing toward
// +x); the template turns that plane flat onto the water. The mesh and its buffers are made once
// and reused by every later build.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Vector.h"

#include <memory>
#include <vector>

namespace Engine {
class Mesh;
class MeshFilter;
}  // namespace Engine

namespace Game {

class AnnulusQuad : public Engine::Behaviour {
public:
    int depth = 4;           // degrees of one segment (6 once built)
    float radius = 1.f;      // outer radius
    float radius1 = 0.f;     // inner radius: radius - width
    float width = 2.5f;      // ring width (0.1 once built)

    // --- Building ------------------------------------------------------------------------------
    void InitAndBuild(float radius);                         // the dashed ring of this outer radius
    void RebuildRingDataDotted();                            // 30 dashes, 180 vertices
    void RebuildRingDataFull();                              // the unbroken ring, 360 vertices
    Engine::Vector3 GetPos(float radius, float angle) const; // ring point: (sin a·r, cos a·r, 0)

    Engine::Mesh* ringMesh() const { return mesh.get(); }

private:
    void RebuildRing(int segmentStep);                       // segments 1, 1 + step, ...: 6 vertices each
    void Upload(int vertexCount);                            // buffers to the mesh and the filter

    Engine::Ref<Engine::MeshFilter> _meshFilter;
    std::shared_ptr<Engine::Mesh> mesh;
    float Deg2Rad = 0.017453292f;
    std::vector<Engine::Vector3> vertices;                   // reused while long enough
    std::vector<int> indexes;
    std::vector<Engine::Vector2> uvs;                        // all (0, 0)
};

}  // namespace Game
