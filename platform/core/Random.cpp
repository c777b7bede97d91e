/*
 * Steps one shared four-word state and maps its output to ints, floats, points and rotations.
 * InitState fills the state from a seed, NextUInt advances it and returns 32 bits, and the integer
 * Range and value() scale those bits for the geometric methods. The state has no lock, so callers
 * on several threads must take turns.
 */
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
uint32_t s_State[4];

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(z ^ (z >> 31));
}

// Seeds during static initialisation, because from a state of all zeros NextUInt would return zero
// forever.
struct Seeder { Seeder() { Random::InitState(0x5EED); } } s_Seeder;
}  // namespace

void Random::InitState(uint32_t seed) {
    uint64_t x = seed;
    for (auto& word : s_State) word = SplitMix(x);
}

uint32_t Random::NextUInt() {
    const uint32_t result = Rotl(s_State[1] * 5, 7) * 9;
    const uint32_t t = s_State[1] << 9;
    s_State[2] ^= s_State[0];
    s_State[3] ^= s_State[1];
    s_State[1] ^= s_State[2];
    s_State[0] ^= s_State[3];
    s_State[2] ^= t;
    s_State[3] = Rotl(s_State[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Keeping the high 32 bits of the product scales the draw without a modulo: in Range(0, 6) a
    // draw of 0x80000000 gives 3.
    return static_cast<int>(minInclusive + static_cast<int64_t>((uint64_t{NextUInt()} * span) >> 32));
}

float Random::value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float minInclusive, float maxInclusive) {
    const float v = minInclusive + (maxInclusive - minInclusive) * value();
    // At the top of the scale min + (max - min) can round one step past max.
    const auto [lo, hi] = std::minmax(minInclusive, maxInclusive);
    return std::clamp(v, lo, hi);
}

Vector2 Random::insideUnitCircle() {
    const float angle = Range(0.f, 6.2831853f);
    // Area grows with the square of the radius, so the root keeps points from crowding the centre:
    // 0.25 gives 0.5.
    const float r = std::sqrt(value());
    return {std::cos(angle) * r, std::sin(angle) * r};
}

Vector3 Random::onUnitSphere() {
    const float z = Range(-1.f, 1.f);
    const float angle = Range(0.f, 6.2831853f);
    const float r = std::sqrt(1.f - z * z);
    return {std::cos(angle) * r, std::sin(angle) * r, z};
}

// Volume grows with the cube of the radius, hence the cube root: 0.125 gives 0.5.
Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

Quaternion Random::rotation() {
    return Quaternions::Euler(Range(0.f, 360.f), Range(0.f, 360.f), Range(0.f, 360.f));
}

}  // namespace Engine
