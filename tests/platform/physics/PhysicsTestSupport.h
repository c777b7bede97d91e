// Shared by the physics tests: a headless world stepped once per fixed step, and a behaviour that
// writes down the physics callbacks it hears.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/EngineTest.h"

#include <string>
#include <vector>

namespace Testing {

// Keeps callbacks in the order they arrive, as a verb and the other object's name, so a test can
// compare a whole history at once. Continuing collisions are not recorded, unlike continuing
// trigger overlaps.
struct Recorder : Engine::Behaviour {
    std::vector<std::string> events;
    std::vector<Engine::Collision> hits;
    void OnTriggerEnter(Engine::Collider* other) override { events.push_back("enter " + other->gameObject()->name()); }
    void OnTriggerStay(Engine::Collider* other) override { events.push_back("stay " + other->gameObject()->name()); }
    void OnTriggerExit(Engine::Collider* other) override { events.push_back("exit " + other->gameObject()->name()); }
    void OnCollisionEnter(const Engine::Collision& c) override {
        events.push_back("hit " + c.gameObject->name());
        // The argument is a reference, so a copy is stored for tests that look at the hit many
        // steps later.
        hits.push_back(c);
    }
    void OnCollisionExit(const Engine::Collision& c) override { events.push_back("part " + c.gameObject->name()); }

    // The events with repeats in a row folded into one ("stay x" once per stretch).
    std::vector<std::string> Folded() const {
        // Each event is compared with the last one kept: "enter a", "stay a", "stay a", "exit a"
        // becomes three entries. Two overlaps that alternate, "stay a", "stay b", "stay a", are
        // not shortened.
        std::vector<std::string> out;
        for (const auto& e : events)
            if (out.empty() || out.back() != e) out.push_back(e);
        return out;
    }
};

// One physics step per frame: the host's frame is the fixed step.
class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The host from the base class is destroyed first; assigning alone would construct the new
        // one while the old one still existed.
        host.reset();
        Engine::HeadlessHost::Options options;
        // Fifty steps make one second; the step counts and expected speeds in the tests depend on
        // this value.
        options.fixedDeltaTime = 0.02f;
        host = std::make_unique<Engine::HeadlessHost>(options);
    }

    // The position is local to the parent, or in world space when there is none. The parent is set
    // first, so the position is then applied in the parent's space.
    static Engine::GameObject* Make(const char* name, const Engine::Vector3& position, Engine::Transform* parent = nullptr) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(position);
        return go;
    }
    static Engine::BoxCollider* Box(Engine::GameObject* go, const Engine::Vector3& size, bool trigger = false) {
        auto* c = go->AddComponent<Engine::BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return c;
    }
    static Engine::SphereCollider* Sphere(Engine::GameObject* go, float radius, bool trigger = false) {
        auto* c = go->AddComponent<Engine::SphereCollider>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        return c;
    }
    static Engine::Rigidbody* Body(Engine::GameObject* go, bool kinematic = false) {
        auto* rb = go->AddComponent<Engine::Rigidbody>();
        rb->SetIsKinematic(kinematic);
        return rb;
    }
};

}  // namespace Testing
