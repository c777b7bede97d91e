// An engine test whose probes write into the fixture's own trace.
#pragma once

#include "tests/platform/core/Probe.h"
#include "tests/support/EngineTest.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Testing {

class ProbeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Probe::trace = &trace;
    }
    void TearDown() override {
        Probe::trace = nullptr;
        EngineTest::TearDown();
    }
    Trace TakeTrace() { return std::exchange(trace, {}); }
    int Count(const std::string& line) const { return static_cast<int>(std::count(trace.begin(), trace.end(), line)); }

    Trace trace;
};

}  // namespace Testing
