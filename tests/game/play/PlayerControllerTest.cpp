#include "game/play/PlayComponents.h"
#include "game/play/PlayerController.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "tests/support/EngineTest.h"

#include <cmath>

using namespace Engine;
using Game::PlayerController;

namespace {

class PlayerControllerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        camera = cam->transform();
        floor = GameObject::Create("floor");
        floor->AddComponent<BoxCollider>()->SetSize({100.f, 1.f, 100.f});
        floor->transform()->SetPosition({0.f, -0.5f, 0.f});
        GameObject* go = GameObject::Create("player");
        go->AddComponent<BoxCollider>();
        body = go->AddComponent<Rigidbody>();
        player = go->transform();
        player->SetPosition({0.f, 0.5f, 0.f});
        controller = go->AddComponent<PlayerController>();
    }

    void Hold(std::initializer_list<KeyCode> keys, bool down) {
        for (KeyCode k : keys) Input::QueueKey(k, down);
    }
    // Holds the keys for `frames` frames from the next one on, then lets them go.
    Vector3 Walk(std::initializer_list<KeyCode> keys, int frames) {
        const Vector3 start = player->position();
        Hold(keys, true);
        Step(frames);
        Hold(keys, false);
        // The release is only queued, so it needs a frame of its own; without it the keys would
        // still be down when the next walk begins.
        Step();
        return player->position() - start;
    }

    GameObject* floor = nullptr;
    Transform* camera = nullptr;
    Transform* player = nullptr;
    Rigidbody* body = nullptr;
    PlayerController* controller = nullptr;
};

TEST_F(PlayerControllerTest, KeyCombinationsInKinematicMode) {
    // Set before the first frame, and only on the controller: the body's own flag is checked at
    // the end of the test to have followed.
    controller->IsKinematic = true;
    Step();
    // Each frame moves one fixed step: 0.02 s × 15 = 0.3 units along the flattened camera axis.
    struct Case {
        std::initializer_list<KeyCode> keys;
        Vector3 expected;
    };
    const Case cases[] = {
        {{KeyCode::W}, {0.f, 0.f, 3.f}},
        {{KeyCode::W, KeyCode::D}, {3.f, 0.f, 3.f}},    // diagonally
        {{KeyCode::W, KeyCode::S}, {0.f, 0.f, 3.f}},    // forwards wins
        {{KeyCode::A, KeyCode::D}, {3.f, 0.f, 0.f}},    // right wins
        {{KeyCode::S, KeyCode::A}, {-3.f, 0.f, -3.f}},
    };
    // The cases share one world and run on from each other, which works because each walk is
    // measured from its own start.
    for (const Case& c : cases) {
        const Vector3 moved = Walk(c.keys, 10);
        EXPECT_NEAR(moved.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(moved.y, 0.f, 1e-4f);
        EXPECT_NEAR(moved.z, c.expected.z, 1e-4f);
    }
    EXPECT_TRUE(body->isKinematic());
}

TEST_F(PlayerControllerTest, PitchedCameraWalksSlowerForwards) {
    controller->IsKinematic = true;
    camera->SetRotation(Quaternions::Euler(60.f, 0.f, 0.f));   // looking down at 60 degrees
    Step();
    const Vector3 moved = Walk({KeyCode::W}, 10);
    // The forward axis is flattened without being stretched back to full length: 3 × cos 60° = 1.5
    // units in ten frames instead of 3.
    EXPECT_NEAR(moved.z, 3.f * std::cos(60.f * 3.14159265f / 180.f), 1e-3f);
}

TEST_F(PlayerControllerTest, PhysicsModeWalksOnlyWhileStandingAndJumpsOncePerPress) {
    player->SetPosition({0.f, 4.f, 0.f});        // starts in the air
    Step();
    Hold({KeyCode::W}, true);
    Input::QueueKey(KeyCode::Space, true);       // a jump pressed in the air waits
    Step(5);
    EXPECT_LT(body->velocity().y, -0.01f);       // falling: neither walking nor jumping
    EXPECT_NEAR(player->position().z, 0.f, 1e-4f);
    EXPECT_TRUE(controller->_isJumping);
    // Frame by frame until it rises: it must have come down to the floor first.
    float lowest = player->position().y;
    int frames = 0;
    while (body->velocity().y <= 1.f && frames++ < 300) {
        lowest = std::min(lowest, player->position().y);
        Step();
    }
    EXPECT_NEAR(lowest, 0.5f, 0.05f);
    EXPECT_FALSE(controller->_isJumping);        // one press, one jump
    float highest = player->position().y;
    for (int i = 0; i < 30; ++i) {
        Step();
        highest = std::max(highest, player->position().y);
    }
    EXPECT_GT(highest, 2.f);                     // 350 over one 0.02 s step: 7 units per second up
    Input::QueueKey(KeyCode::Space, false);
    RunFor(2.f);                                 // down again, standing, walking: 15 units per second
    for (int second = 0; second < 2; ++second) {   // every physics step of each second moves it
        const float z = player->position().z;
        RunFor(1.f);
        EXPECT_NEAR(player->position().z - z, 15.f, 0.3f + 1e-3f) << "second " << second;   // within one step
    }
    EXPECT_NEAR(player->position().y, 0.5f, 0.05f);   // the held W never jumps it
    EXPECT_FALSE(body->isKinematic());
}

TEST_F(PlayerControllerTest, AFloorSwitchedOffHoldsNobodyUp) {
    RunFor(0.5f);                                // resting on the floor
    Hold({KeyCode::W}, true);
    RunFor(0.5f);
    floor->SetActive(false);                     // it leaves the world without an exit
    Step(3);
    const float z = player->position().z;
    RunFor(0.5f);
    EXPECT_LT(body->velocity().y, -1.f);
    EXPECT_NEAR(player->position().z, z, 1e-4f) << "falling: no walking";
}

TEST_F(PlayerControllerTest, CompanionsTurnTowardTheTargetAndAskForEnvironmentLighting) {
    Game::RegisterPlayComponents();
    for (const char* name : {"PlayerController", "testRotate", "Test"})
        EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
    GameObject* marker = GameObject::Create("marker");
    auto* rotate = marker->AddComponent<Game::testRotate>();
    GameObject* target = GameObject::Create("target");
    target->transform()->SetPosition({10.f, 0.f, 0.f});
    rotate->targetTransform = target->transform();
    Step();
    const float firstYaw = marker->transform()->eulerAngles().y;
    EXPECT_GT(firstYaw, 0.f);
    EXPECT_LT(firstYaw, 90.f);                   // a slerp step, not a jump
    RunFor(2.f);
    // The target lies along +x from the marker, which is a yaw of 90 degrees when yaw 0 faces +z.
    EXPECT_NEAR(marker->transform()->eulerAngles().y, 90.f, 0.1f);

    // The counter is shared by the whole process, so only its growth counts: one update over three
    // frames, not one per frame.
    const int before = RenderSettings::environmentUpdates();
    GameObject::Create("lighting")->AddComponent<Game::Test>();
    Step(3);
    EXPECT_EQ(RenderSettings::environmentUpdates(), before + 1);
}

}  // namespace
