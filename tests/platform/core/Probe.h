// Test behaviours that write every lifecycle call into one shared trace, as "name.Call".
#pragma once

#include "platform/core/Behaviour.h"

#include <functional>
#include <string>
#include <vector>

namespace Testing {

using Trace = std::vector<std::string>;

class Probe : public Engine::Behaviour {
public:
    explicit Probe(std::string name = "probe") : label(std::move(name)) {}

    static inline Trace* trace = nullptr;                 // set by the test; nullptr records nothing
    std::string label;
    std::function<void()> onUpdate;                       // runs inside Update, after the record
    std::function<void()> onStart;

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); if (onStart) onStart(); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); if (onUpdate) onUpdate(); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

    void Record(const char* call) const {
        if (trace) trace->push_back(label + "." + call);
    }
};

}  // namespace Testing
