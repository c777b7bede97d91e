// Holds the mesh its object's MeshRenderer draws.
#pragma once

#include "platform/core/Component.h"

#include <memory>

namespace Engine {

class Mesh;

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;      // shared with every filter that holds it

    // --- Access ----------------------------------------------------------------------------
    Mesh* mesh() const { return sharedMesh.get(); }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh = std::move(mesh); }
};

}  // namespace Engine
