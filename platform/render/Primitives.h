// The built-in shapes, low-poly and flat-faced, one unit across and centred on their origin:
// cube and sphere 1 across; cylinder and capsule radius 0.5 and 2 tall (y from -1 to 1); cone
// radius 0.5 and 1 tall, tip up; plane 10 × 10 facing +y; quad 1 × 1 facing -z (toward a camera
// that looks along +z).
#pragma once

#include <memory>
#include <string>

namespace Engine {

class GameObject;
class Material;
class Mesh;

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad, Cone };

class Primitives {
public:
    // --- Shared meshes (made once, then the same object each call) ----------------------------
    static std::shared_ptr<Mesh> GetMesh(PrimitiveType type);
    static std::shared_ptr<Mesh> MakeMesh(PrimitiveType type);     // a fresh, unshared copy

    // --- Ready objects --------------------------------------------------------------------------
    // A root object with a MeshFilter (the shared mesh) and a MeshRenderer (the default material).
    static GameObject* CreatePrimitive(PrimitiveType type);
    static std::shared_ptr<Material> defaultMaterial();            // lit, light grey
};

}  // namespace Engine
