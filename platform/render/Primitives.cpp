/*
 * Generates the built-in shapes in code and assembles objects that show them. Each shape function
 * feeds triangles to a FlatBuilder, which settles the winding, merges equal corners and fills a
 * Mesh at the end. GetMesh builds a shape on first request and keeps it, so its callers share one
 * mesh and an edit shows on every object using it; MakeMesh returns a separate mesh each time.
 * CreatePrimitive combines the shared mesh with the shared default material.
 */
#include "platform/render/Primitives.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <stdexcept>

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Collects faces wound clockwise seen from outside, whatever order the caller gives. A face keeps
// its own normal unless the surface is smooth, where the caller names the normal at each corner.
// Corners equal in position, normal and uv become one vertex: fewer vertices to shade, and the
// renderer's flat shading takes face normals from the screen anyway.
struct FlatBuilder {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    std::map<std::tuple<float, float, float, float, float, float, float, float>, int> index;

    // The match is exact on all eight floats, so a corner that differs by rounding stays separate.
    // A cube ends up with 24 vertices, not 8, because each corner needs three normals.
    int Vertex(const Vector3& p, const Vector3& n, const Vector2& t) {
        const auto key = std::make_tuple(p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y);
        if (auto it = index.find(key); it != index.end()) return it->second;
        vertices.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return index[key] = static_cast<int>(vertices.size()) - 1;
    }

    // The outward vector only has to point to the outer side of the face; its length does not
    // matter.
    void Face(Vector3 a, Vector3 b, Vector3 c, const Vector3& outward, Vector2 ua = {}, Vector2 ub = {}, Vector2 uc = {},
              const std::array<Vector3, 3>* smooth = nullptr) {
        Vector3 n = glm::cross(b - a, c - a);
        std::array<Vector3, 3> corner = smooth ? *smooth : std::array<Vector3, 3>{};
        // Swapping two corners reverses the winding, and their uv and normals must move with them.
        // For a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0); with outward
        // up, b and c trade places and n becomes (0,1,0).
        if (glm::dot(n, outward) < 0.f) {
            std::swap(b, c);
            std::swap(ub, uc);
            std::swap(corner[1], corner[2]);
            n = -n;
        }
        n = Vectors::Normalized(n);
        if (!smooth) corner = {n, n, n};
        triangles.insert(triangles.end(), {Vertex(a, corner[0], ua), Vertex(b, corner[1], ub), Vertex(c, corner[2], uc)});
    }
    // Both triangles share the diagonal from a to c, so corners given out of edge order would make
    // them overlap.
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward,
              Vector2 ua = {0, 0}, Vector2 ub = {0, 1}, Vector2 uc = {1, 1}, Vector2 ud = {1, 0}) {   // a b c d around the edge
        Face(a, b, c, outward, ua, ub, uc);
        Face(a, c, d, outward, ua, uc, ud);
    }
    std::shared_ptr<Mesh> Build(const char* name) const {
        auto mesh = std::make_shared<Mesh>(name);
        // Vertices go in first because SetNormals and SetUVs compare their sizes with the vertex
        // count.
        mesh->SetVertices(vertices);
        mesh->SetNormals(normals);
        mesh->SetUVs(uv);
        mesh->SetTriangles(triangles);
        return mesh;
    }
};

Vector3 Centroid(const Vector3& a, const Vector3& b, const Vector3& c) { return (a + b + c) / 3.f; }

std::shared_ptr<Mesh> MakeCube() {
    FlatBuilder f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.f, 1.f}) {
            Vector3 n(0.f), u(0.f), v(0.f);
            n[axis] = side;
            // The two other axes span the face. For axis 0 and side 1, c is (0.5,0,0), u runs
            // along y and v along z, which puts all four corners at x = 0.5.
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            const Vector3 c = n * 0.5f;
            f.Quad(c - u - v, c - u + v, c + u + v, c + u - v, n);
        }
    return f.Build("Cube");
}

// Icosahedron split once: 80 faces, a round shape that still reads as low-poly.
std::shared_ptr<Mesh> MakeSphere() {
    // The golden ratio places the twelve corners of a regular icosahedron on three crossed
    // rectangles.
    const float t = (1.f + std::sqrt(5.f)) / 2.f;
    std::vector<Vector3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                             {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                                             {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (auto& v : p) v = Vectors::Normalized(v) * 0.5f;
    std::map<std::pair<int, int>, int> midpoints;
    auto mid = [&](int a, int b) {
        // Neighbouring faces walk their common edge in opposite directions. Ordering the pair
        // makes (0,11) and (11,0) one key, so the 30 edges add 30 points to the 12, 42 in all.
        const auto key = std::minmax(a, b);
        if (auto it = midpoints.find(key); it != midpoints.end()) return it->second;
        // Normalizing pushes the midpoint from the flat edge out to the sphere of radius 0.5.
        p.push_back(Vectors::Normalized(p[static_cast<size_t>(a)] + p[static_cast<size_t>(b)]) * 0.5f);
        return midpoints[key] = static_cast<int>(p.size()) - 1;
    };
    std::vector<std::array<int, 3>> split;
    for (const auto& fc : faces) {
        const int ab = mid(fc[0], fc[1]), bc = mid(fc[1], fc[2]), ca = mid(fc[2], fc[0]);
        // Three corner triangles and the middle one replace each face.
        split.insert(split.end(), {{fc[0], ab, ca}, {fc[1], bc, ab}, {fc[2], ca, bc}, {ab, bc, ca}});
    }
    FlatBuilder f;
    auto uvOf = [](const Vector3& v) {
        // Longitude gives u and latitude gives v: +z maps to u = 0.5, +x to 0.75, and the top to v
        // = 1. The clamp matters because rounding could take the value just past 1, where asin
        // returns NaN.
        return Vector2(0.5f + std::atan2(v.x, v.z) / (2.f * kPi), 0.5f + std::asin(std::clamp(v.y * 2.f, -1.f, 1.f)) / kPi);
    };
    for (const auto& fc : split) {
        const Vector3 &a = p[static_cast<size_t>(fc[0])], &b = p[static_cast<size_t>(fc[1])], &c = p[static_cast<size_t>(fc[2])];
        const std::array<Vector3, 3> normals = {Vectors::Normalized(a), Vectors::Normalized(b), Vectors::Normalized(c)};
        // The sphere is centred on the origin, so a face's centroid also serves as its outward
        // direction.
        f.Face(a, b, c, Centroid(a, b, c), uvOf(a), uvOf(b), uvOf(c), &normals);
    }
    return f.Build("Sphere");
}

// Step 0 lies on +z and steps turn towards +x: with 16 sides, i = 4 gives (radius, y, 0). Passing
// i = sides closes the circle, though only up to rounding.
Vector3 Ring(float radius, float y, int i, int sides) {
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(sides);
    return {std::sin(a) * radius, y, std::cos(a) * radius};
}

// Radius 0.5 between y = -1 and 1, as tall as two cubes.
std::shared_ptr<Mesh> MakeCylinder() {
    constexpr int sides = 16;
    FlatBuilder f;
    for (int i = 0; i < sides; ++i) {
        const Vector3 b0 = Ring(0.5f, -1.f, i, sides), b1 = Ring(0.5f, -1.f, i + 1, sides);
        const Vector3 t0 = Ring(0.5f, 1.f, i, sides), t1 = Ring(0.5f, 1.f, i + 1, sides);
        const float u0 = static_cast<float>(i) / sides, u1 = static_cast<float>(i + 1) / sides;
        const Vector3 n0 = Vectors::Normalized(Vector3(b0.x, 0.f, b0.z)), n1 = Vectors::Normalized(Vector3(b1.x, 0.f, b1.z));
        // Each entry belongs to the corner at the same place in the Face call below, so the two
        // lists must change together.
        const std::array<Vector3, 3> first = {n0, n0, n1}, second = {n0, n1, n1};
        // The sum of the two rim points aims at the middle of the segment.
        const Vector3 out(b0.x + b1.x, 0.f, b0.z + b1.z);
        f.Face(b0, t0, t1, out, {u0, 0}, {u0, 1}, {u1, 1}, &first);
        f.Face(b0, t1, b1, out, {u0, 0}, {u1, 1}, {u1, 0}, &second);
        // Without a smooth array the cap gets a flat upward normal, so its rim vertices stay apart
        // from the side's and the edge looks sharp. Adding 0.5 to x and z fits the disc into the 0
        // to 1 uv range.
        f.Face(Vector3(0, 1, 0), t0, t1, Vectors::up, {0.5f, 0.5f}, {0.5f + t0.x, 0.5f + t0.z}, {0.5f + t1.x, 0.5f + t1.z});
        f.Face(Vector3(0, -1, 0), b0, b1, Vectors::down, {0.5f, 0.5f}, {0.5f + b0.x, 0.5f + b0.z}, {0.5f + b1.x, 0.5f + b1.z});
    }
    return f.Build("Cylinder");
}

// Base of radius 0.5 at y = -0.5, tip at y = 0.5.
std::shared_ptr<Mesh> MakeCone() {
    constexpr int sides = 16;
    FlatBuilder f;
    const Vector3 tip(0.f, 0.5f, 0.f), base(0.f, -0.5f, 0.f);
    for (int i = 0; i < sides; ++i) {
        const Vector3 b0 = Ring(0.5f, -0.5f, i, sides), b1 = Ring(0.5f, -0.5f, i + 1, sides);
        // The sides slope, but their normals still lean away from the axis, so a horizontal
        // outward vector is enough to choose the winding. Each segment keeps its own face normal,
        // and the tip is therefore repeated per segment.
        f.Face(tip, b0, b1, Vector3(b0.x + b1.x, 0.f, b0.z + b1.z),
               {0.5f, 1.f}, {static_cast<float>(i) / sides, 0.f}, {static_cast<float>(i + 1) / sides, 0.f});
        f.Face(base, b0, b1, Vectors::down, {0.5f, 0.5f}, {0.5f + b0.x, 0.5f + b0.z}, {0.5f + b1.x, 0.5f + b1.z});
    }
    return f.Build("Cone");
}

// Radius 0.5, 2 tall: a cylinder of height 1 with a half sphere on each end.
std::shared_ptr<Mesh> MakeCapsule() {
    constexpr int sides = 12, rings = 3;   // rings per half sphere
    FlatBuilder f;
    // Latitudes from the top pole down: the upper cap, then the lower one.
    std::vector<std::pair<float, float>> lat;   // (y, radius)
    // With 3 rings the heights start at 1, 0.933, 0.75 and 0.5, while the radius grows from 0 to
    // 0.5.
    for (int r = 0; r <= rings; ++r) {
        const float a = kPi / 2.f * static_cast<float>(r) / rings;
        lat.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f * std::sin(a));
    }
    // Counting down continues the list from the lower equator to the bottom pole. The two equators
    // are neighbours in it, and the band between them forms the straight side.
    for (int r = rings; r >= 0; --r) {
        const float a = kPi / 2.f * static_cast<float>(r) / rings;
        lat.emplace_back(-0.5f - 0.5f * std::cos(a), 0.5f * std::sin(a));
    }
    for (size_t r = 0; r + 1 < lat.size(); ++r) {
        const auto [y0, r0] = lat[r];
        const auto [y1, r1] = lat[r + 1];
        for (int i = 0; i < sides; ++i) {
            const Vector3 a = Ring(r0, y0, i, sides), b = Ring(r0, y0, i + 1, sides);
            const Vector3 c = Ring(r1, y1, i + 1, sides), d = Ring(r1, y1, i, sides);
            const Vector3 centre = (a + b + c + d) / 4.f;
            // Subtracting the nearest point of the inner axis, which spans y = -0.5 to 0.5, gives
            // a horizontal direction on the straight side and a radial one on the caps.
            const Vector3 outward = centre - Vector3(0.f, std::clamp(centre.y, -0.5f, 0.5f), 0.f);
            // v follows the ring number, not the height: the eight latitudes make seven equal
            // steps, so the straight side covers 4/7 down to 3/7.
            const float v0 = 1.f - static_cast<float>(r) / static_cast<float>(lat.size() - 1);
            const float v1 = 1.f - static_cast<float>(r + 1) / static_cast<float>(lat.size() - 1);
            const float u0 = static_cast<float>(i) / sides, u1 = static_cast<float>(i + 1) / sides;
            auto normal = [](const Vector3& p) { return Vectors::Normalized(p - Vector3(0.f, std::clamp(p.y, -0.5f, 0.5f), 0.f)); };
            // The poles' one vertex for all segments keeps the cap closed.
            const Vector3 na = normal(a), nb = normal(b), nc = normal(c), nd = normal(d);
            // At a pole the corners agree in position and normal but would differ in u. Fixing u
            // at 0.5 lets Vertex merge them.
            const Vector2 ta = r0 < 1e-5f ? Vector2(0.5f, v0) : Vector2(u0, v0), tb = r0 < 1e-5f ? Vector2(0.5f, v0) : Vector2(u1, v0);
            const Vector2 tc = r1 < 1e-5f ? Vector2(0.5f, v1) : Vector2(u1, v1), td = r1 < 1e-5f ? Vector2(0.5f, v1) : Vector2(u0, v1);
            const std::array<Vector3, 3> acd = {na, nc, nd}, abc = {na, nb, nc};
            // At a pole two corners of the quad coincide, so one of its triangles would have no
            // area and no direction. Only the other is added.
            if (r0 < 1e-5f) {
                f.Face(a, c, d, outward, ta, tc, td, &acd);
            } else if (r1 < 1e-5f) {
                f.Face(a, b, c, outward, ta, tb, tc, &abc);
            } else {
                f.Face(a, b, c, outward, ta, tb, tc, &abc);
                f.Face(a, c, d, outward, ta, tc, td, &acd);
            }
        }
    }
    return f.Build("Capsule");
}

// Covers 10 by 10 units around the origin in 100 cells. Neighbouring cells agree on position,
// normal and uv at their common corners, so 121 vertices serve 200 triangles.
std::shared_ptr<Mesh> MakePlane() {
    constexpr int cells = 10;
    FlatBuilder f;
    auto uvOf = [](const Vector3& p) { return Vector2(p.x / 10.f + 0.5f, p.z / 10.f + 0.5f); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const float x0 = static_cast<float>(x) - 5.f, z0 = static_cast<float>(z) - 5.f;
            const Vector3 a{x0, 0, z0}, b{x0, 0, z0 + 1}, c{x0 + 1, 0, z0 + 1}, d{x0 + 1, 0, z0};
            f.Quad(a, b, c, d, Vectors::up, uvOf(a), uvOf(b), uvOf(c), uvOf(d));
        }
    return f.Build("Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
    FlatBuilder f;
    // The front looks towards -z, so a viewer facing +z sees it with uv (0,0) at the lower left.
    f.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, Vectors::back);
    return f.Build("Quad");
}

}  // namespace

std::shared_ptr<Mesh> Primitives::MakeMesh(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return MakeSphere();
        case PrimitiveType::Capsule: return MakeCapsule();
        case PrimitiveType::Cylinder: return MakeCylinder();
        case PrimitiveType::Cube: return MakeCube();
        case PrimitiveType::Plane: return MakePlane();
        case PrimitiveType::Quad: return MakeQuad();
        case PrimitiveType::Cone: return MakeCone();
    }
    throw std::invalid_argument("Primitives: unknown primitive type");
}

std::shared_ptr<Mesh> Primitives::GetMesh(PrimitiveType type) {
    static std::array<std::shared_ptr<Mesh>, 7> shared;
    // The enum value is the slot number; at() throws std::out_of_range for a value above 6.
    auto& slot = shared.at(static_cast<size_t>(type));
    if (!slot) slot = MakeMesh(type);
    return slot;
}

// Every primitive starts with this one instance, so recolouring it changes them all.
// MeshRenderer::material() gives a single object its own copy.
std::shared_ptr<Material> Primitives::defaultMaterial() {
    static const std::shared_ptr<Material> material = Material::Create(Color(0.82f, 0.82f, 0.80f), Shading::Lit, "Default-Material");
    return material;
}

GameObject* Primitives::CreatePrimitive(PrimitiveType type) {
    // The names must stand in the order of the PrimitiveType values, which index them.
    static constexpr const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad", "Cone"};
    GameObject* go = GameObject::Create(names[static_cast<size_t>(type)]);
    go->AddComponent<MeshFilter>()->sharedMesh = GetMesh(type);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(defaultMaterial());
    return go;
}

}  // namespace Engine
