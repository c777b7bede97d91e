// Small components with one serialized field of each kind, for template and scene tests.
#pragma once

#include "platform/assets/TextAsset.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/EnumNames.h"

#include <memory>
#include <string>
#include <vector>

namespace Testing {

// Declares the component types that the asset tests name in their JSON files and registers them
// under those names. Files may give a Mode by number or by name, so the numbers are written out. A
// loaded Probe shows what reached its fields, and its Awake keeps a record for copies made from a
// template.
enum class Mode { Idle = 0, Run = 1, Jump = 2 };
// Listed in the order of the values 0, 1 and 2.
BH_ENUM_NAMES(Mode, "Idle", "Run", "Jump")

// Records in Awake what its fields held then, so tests see that fields arrive before Awake.
class Probe : public Engine::Behaviour {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.f;
    std::string label;
    Engine::Vector3 axis{0.f};
    Engine::Quaternion turn{1.f, 0.f, 0.f, 0.f};
    Engine::Color tint;
    Mode mode = Mode::Idle;
    Engine::Ref<Engine::Transform> target;
    Engine::Ref<Engine::GameObject> other;
    Engine::Ref<Probe> peer;
    std::vector<Engine::Ref<Engine::GameObject>> list;
    std::vector<float> weights;
    std::shared_ptr<Engine::TextAsset> note;
    // Left out of the registration below, so that tests can see it keep 7.
    int notSerialized = 7;

    int awakeCount = 0;
    // Differs from the default speed of 0, so a test can tell that Awake has run.
    float speedAtAwake = -1.f;
    Engine::Transform* targetAtAwake = nullptr;

protected:
    void Awake() override {
        ++awakeCount;
        speedAtAwake = speed;
        targetAtAwake = target.Get();
    }
};

class Marker : public Engine::Component {};

class TallTransform : public Engine::Transform {};

inline void RegisterTestComponents() {
    // A static is initialized once per process, so the fixtures may call this before each test.
    static const bool once = [] {
        Engine::ComponentRegistry::Register<Probe>("Probe")
            .Field("flag", &Probe::flag)
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("label", &Probe::label)
            .Field("axis", &Probe::axis)
            .Field("turn", &Probe::turn)
            .Field("tint", &Probe::tint)
            .Field("mode", &Probe::mode)
            .Field("target", &Probe::target)
            .Field("other", &Probe::other)
            .Field("peer", &Probe::peer)
            .Field("list", &Probe::list)
            .Field("weights", &Probe::weights)
            .Field("note", &Probe::note);
        Engine::ComponentRegistry::Register<Marker>("Marker");
        // Gives the type Transform's serialized fields, such as localPosition.
        Engine::ComponentRegistry::Register<TallTransform>("TallTransform").Inherits<Engine::Transform>();
        return true;
    }();
    (void)once;
}

}  // namespace Testing
