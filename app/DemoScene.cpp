/*
 * Builds a fixed scene entirely in code: look, camera, sun, sea, platforms, rocks, fireworks and a
 * turning bar. BuildDemoScene runs from top to bottom and keeps no pointers; Piece makes the solid
 * shapes, Fireworks the particle emitters and DashedRing a hand-built mesh. Afterwards the Spinner
 * component and the looping particle systems supply motion. Materials are shared between pieces,
 * so changing one recolours every piece that uses it. Positions and sizes depend on each other,
 * notably the bar's height and length, the platform top and the ring's radius.
 */
#include "app/DemoScene.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WaterPlane.h"

#include <cmath>
#include <memory>
#include <vector>

namespace App {

using namespace Engine;

namespace {

// Turns its object about the world's vertical axis without stop.
class Spinner : public Behaviour {
public:
    // 360 / 75 makes one turn every 4.8 seconds; scaling by deltaTime keeps that pace at any frame
    // rate.
    float degreesPerSecond = 75.f;
    void Update() override { transform()->Rotate(Vector3(0.f, degreesPerSecond * Time::deltaTime(), 0.f), Space::World); }
};

// Creates one primitive with the shared material. Position and scale are local to parent, or to
// the world when parent is null.
GameObject* Piece(PrimitiveType type, const char* name, const std::shared_ptr<Material>& material, Vector3 position,
                  Vector3 scale, Transform* parent = nullptr) {
    GameObject* go = Primitives::CreatePrimitive(type);
    go->SetName(name);
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalScale(scale);
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

// A dashed ring lying in its object's x-y plane: 30 dashes of 6 degrees with 6-degree gaps.
std::shared_ptr<Mesh> DashedRing(float radius, float width) {
    auto mesh = std::make_shared<Mesh>("ring");
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    // Zero degrees points along +y and angles grow towards +x.
    auto at = [](float r, float degrees) {
        const float a = glm::radians(degrees);
        return Vector3(std::sin(a) * r, std::cos(a) * r, 0.f);
    };
    // Odd k only: k = 1 covers 0 to 6 degrees, k = 3 covers 12 to 18, and k = 59 ends at 354,
    // which leaves a gap after each dash.
    for (int k = 1; k < 60; k += 2) {
        const float a0 = 6.f * static_cast<float>(k - 1), a1 = 6.f * static_cast<float>(k);
        const float inner = radius - width;
        // Two triangles per dash. The two corners they share are repeated, not indexed twice, so
        // the indices simply count up, from 0 to 179 for the whole ring.
        for (const Vector3& v : {at(radius, a0), at(inner, a0), at(radius, a1), at(radius, a1), at(inner, a0), at(inner, a1)}) {
            indices.push_back(static_cast<int>(vertices.size()));
            vertices.push_back(v);
        }
    }
    mesh->SetVertices(vertices);
    mesh->SetUVs(std::vector<Vector2>(vertices.size(), Vector2(0.f)));
    mesh->SetTriangles(indices);
    mesh->MarkDynamic();
    return mesh;
}

// A firework shell bursting over and over: a ball of bright sparks that slow down and sink.
void Fireworks(Vector3 position, float delay, const std::vector<Color>& colours) {
    GameObject* go = GameObject::Create("fireworks");
    go->transform()->SetPosition(position);
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    ps->loop = true;
    // Longer than the longest startLifetime, 1.5, so one shell's sparks are gone before the loop
    // bursts again.
    ps->duration = 1.6f;
    ps->startDelay = delay;
    ps->bursts = {{0.f, 90, 1, 0.f}};
    ps->maxParticles = 200;
    ps->startLifetime = {1.0f, 1.5f};
    ps->startSpeed = {5.f, 7.5f};
    ps->startSize = {0.32f, 0.46f};
    ps->gravity = 3.f;
    ps->drag = 1.1f;
    ps->palette = colours;
    ps->colorOverLifeEnd = Color(1.f, 1.f, 1.f, 0.f);
    ps->sizeOverLifeEnd = 0.4f;
    ps->Play();
}

}  // namespace

void BuildDemoScene() {
    // --- Look of the world ---------------------------------------------------------------------
    auto& look = RenderSettings::current();
    look.skyTopColor = Color(0.29f, 0.55f, 0.88f);
    look.skyHorizonColor = Color(0.80f, 0.90f, 0.96f);
    look.skyBottomColor = look.skyHorizonColor;   // under the horizon only fogged water shows
    look.ambientLight = Color(0.42f, 0.47f, 0.57f);
    look.fog = true;
    look.fogMode = FogMode::Linear;
    // Matches the horizon so that distant water melts into the sky without a visible edge.
    look.fogColor = look.skyHorizonColor;
    look.fogStartDistance = 35.f;
    look.fogEndDistance = 140.f;

    // --- Camera and sun --------------------------------------------------------------------------
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 60.f;
    // Well past fogEndDistance, 140, so whatever the far plane cuts off is already fully fogged.
    camera->farClipPlane = 400.f;
    cameraObject->transform()->SetPosition(Vector3(4.f, 13.f, -13.f));
    // Aims from the current position, so it must follow SetPosition.
    cameraObject->transform()->LookAt(Vector3(-1.f, 0.f, 17.f));

    GameObject* sun = GameObject::Create("Directional Light");
    Light* light = sun->AddComponent<Light>();
    light->color = Color(1.f, 0.95f, 0.86f);
    light->intensity = 0.95f;
    sun->transform()->SetRotation(Quaternions::Euler(48.f, 35.f, 0.f));

    // --- Water -------------------------------------------------------------------------------
    GameObject* water = GameObject::Create("Water");
    WaterPlane* sea = water->AddComponent<WaterPlane>();
    sea->size = 400.f;
    sea->cells = 128;

    // --- Platforms, zig-zagging forward --------------------------------------------------------
    auto sand = Material::Create(Color(0.92f, 0.78f, 0.55f), Shading::Lit, "platformTop");
    auto stone = Material::Create(Color(0.72f, 0.55f, 0.41f), Shading::Lit, "platformSide");
    auto rock = Material::Create(Color(0.56f, 0.60f, 0.64f), Shading::Lit, "rock");
    auto leaf = Material::Create(Color(0.36f, 0.72f, 0.38f), Shading::Lit, "plant");
    auto trunk = Material::Create(Color(0.55f, 0.38f, 0.25f), Shading::Lit, "trunk");
    auto wool = Material::Create(Color(0.97f, 0.97f, 0.95f), Shading::Lit, "wool");
    auto red = Material::Create(Color(0.90f, 0.16f, 0.14f), Shading::Lit, "bridgeRed");
    auto ringMaterial = Material::Create(Color(1.f, 1.f, 1.f, 0.85f), Shading::Unlit, "ring");
    ringMaterial->transparent = true;
    // The flat mesh has a single winding; drawing both faces keeps it visible whichever side its
    // rotation turns up.
    ringMaterial->doubleSided = true;

    const Vector3 platforms[] = {{0.f, 0.f, 0.f}, {-5.f, 0.f, 8.f}, {1.5f, 0.f, 15.5f}, {-4.f, 0.f, 23.f}, {3.f, 0.f, 31.f}, {-2.f, 0.f, 40.f}};
    // Paired by index with platforms, whose length bounds the loop; add to both together.
    const float sizes[] = {4.f, 3.2f, 3.6f, 3.0f, 3.4f, 4.5f};
    for (size_t i = 0; i < std::size(platforms); ++i) {
        GameObject* panel = GameObject::Create("cubePanel");
        panel->transform()->SetPosition(platforms[i]);
        const float s = sizes[i];
        // Centred at -3.5 and 8 high, the body runs from -7.5 to 0.5, so its foot stays under
        // water. The top slab then spans 0.5 to 0.7 and overhangs by 0.1 on each side.
        Piece(PrimitiveType::Cube, "body", stone, {0.f, -3.5f, 0.f}, {s, 8.f, s}, panel->transform());
        Piece(PrimitiveType::Cube, "top", sand, {0.f, 0.6f, 0.f}, {s + 0.2f, 0.2f, s + 0.2f}, panel->transform());
        // Odd indices, platforms 1, 3 and 5, get a tree; its offsets scale with s so that it
        // stands near the same corner whatever the platform's size.
        if (i % 2 == 1) {
            Piece(PrimitiveType::Cylinder, "trunk", trunk, {s * 0.3f, 1.1f, s * 0.25f}, {0.18f, 0.35f, 0.18f}, panel->transform());
            Piece(PrimitiveType::Cone, "plant", leaf, {s * 0.3f, 2.0f, s * 0.25f}, {1.1f, 1.5f, 1.1f}, panel->transform());
        }
        if (i > 0) {   // an animal waiting on the platform
            GameObject* animal = GameObject::Create("animal");
            animal->transform()->SetParent(panel->transform(), false);
            animal->transform()->SetLocalPosition({-s * 0.2f, 1.15f, -s * 0.15f});
            // Each animal faces its own way: 220 degrees for i = 1, 260 for i = 2, up to 380, the
            // same as 20, for i = 5.
            animal->transform()->SetLocalRotation(Quaternions::Euler(0.f, 180.f + 40.f * static_cast<float>(i), 0.f));
            Piece(PrimitiveType::Sphere, "body", wool, {0.f, 0.f, 0.f}, {0.9f, 0.75f, 1.2f}, animal->transform());
            Piece(PrimitiveType::Cube, "head", stone, {0.f, 0.2f, 0.6f}, {0.38f, 0.4f, 0.42f}, animal->transform());
        }
    }

    // --- Rocks in the water ----------------------------------------------------------------------
    const Vector3 rocks[] = {{7.f, -0.4f, 4.f}, {-10.f, -0.5f, 14.f}, {9.f, -0.5f, 22.f}, {-11.f, -0.5f, 33.f}, {-6.f, -0.3f, -3.f}};
    for (size_t i = 0; i < std::size(rocks); ++i) {
        // i % 3 cycles the size: 1.4, 1.75, 2.1, then 1.4 and 1.75 again.
        const float s = 1.4f + 0.35f * static_cast<float>(i % 3);
        GameObject* r = Piece(PrimitiveType::Sphere, "rock", rock, rocks[i], {s * 1.3f, s, s * 1.1f});
        r->transform()->SetRotation(Quaternions::Euler(0.f, 37.f * static_cast<float>(i), 12.f));
    }

    // --- Fireworks over the last platform -----------------------------------------------------------
    Fireworks({-5.f, 9.f, 27.f}, 0.f, {Color(1.f, 0.75f, 0.1f), Color(1.f, 0.4f, 0.1f), Color(1.f, 0.95f, 0.5f)});
    // The half-second delay keeps the two shells out of step, since both loop every 1.6 seconds.
    Fireworks({4.f, 10.5f, 33.f}, 0.5f, {Color(1.f, 0.2f, 0.45f), Color(0.55f, 0.3f, 1.f), Color(0.2f, 0.8f, 1.f)});

    // --- The turning red bar on the first platform, inside its dashed ring ------------------------
    GameObject* pivot = GameObject::Create("bridgered");
    // The slab's top is at 0.7 and the deck is 0.3 thick, so a centre at 0.85 rests it exactly on
    // the sand.
    pivot->transform()->SetPosition({0.f, 0.85f, 0.f});
    pivot->transform()->SetRotation(Quaternions::Euler(0.f, 20.f, 0.f));
    pivot->AddComponent<Spinner>();
    // Centred 4.5 out and 9 long, the deck reaches from the pivot to 9, so it swings about its end
    // and its tip meets the ring's outer edge.
    Piece(PrimitiveType::Cube, "deck", red, {0.f, 0.f, 4.5f}, {0.7f, 0.3f, 9.f}, pivot->transform());

    GameObject* ring = GameObject::Create("ring");
    ring->transform()->SetPosition({0.f, 0.12f, 0.f});
    ring->transform()->SetRotation(Quaternions::Euler(90.f, 0.f, 0.f));   // x-y plane onto the water
    ring->AddComponent<MeshFilter>()->sharedMesh = DashedRing(9.f, 0.22f);
    ring->AddComponent<MeshRenderer>()->SetSharedMaterial(ringMaterial);
}

}  // namespace App
