// The one shared random generator. Seeded, it repeats bit for bit (xoshiro128**, our own mapping to
// ranges, so results do not depend on the standard library).
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

#include <cstdint>

namespace Engine {

class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);          // min when max <= min
    static float Range(float minInclusive, float maxInclusive);    // both ends reachable
    static float value();                                          // [0, 1]
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
    static uint32_t NextUInt();
};

}  // namespace Engine
