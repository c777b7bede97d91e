// The physics world (Bullet underneath): settings, queries and the step. The frame loop steps it
// in every fixed step (FrameStage::PhysicsStep, after FixedUpdate): moved transforms go in,
// bodies move, their transforms come out, then trigger and collision callbacks are delivered.
// The world empties itself on FrameLoop::onReset(). PhysicsModule installs both (platform/host/Engine.h).
#pragma once

#include "platform/math/Vector.h"
#include "platform/physics/RaycastHit.h"

#include <cmath>

namespace Engine {

struct Module;

enum class QueryTriggers { Collide, Ignore };

class Physics {
public:
    // --- Layers ------------------------------------------------------------------------------
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

    // --- Settings ------------------------------------------------------------------------------
    static Vector3 gravity();                          // (0, -9.81, 0) by default
    static void SetGravity(const Vector3& gravity);

    // --- Queries (see moved transforms at once) ----------------------------------------------------
    // The nearest collider along the ray, on a layer in layerMask (bit n = layer n).
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = INFINITY, int layerMask = DefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = INFINITY,
                        int layerMask = DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);

    // --- Stepping ----------------------------------------------------------------------------------
    static void Simulate(float step);    // one step of `step` seconds, callbacks included (benchmarks, tools)
    static void SyncTransforms();        // moved transforms into the world now
};

const Module& PhysicsModule();

}  // namespace Engine
