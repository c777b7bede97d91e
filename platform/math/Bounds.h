// An axis-aligned box: centre and half-size. Meshes and renderers report theirs in it.
#pragma once

#include "platform/math/Vector.h"

namespace Engine {

struct Bounds {
    Vector3 center{0.f};
    Vector3 extents{0.f};   // half the size; never negative

    Bounds() = default;
    // Takes the full size, not the half-size. Signs are dropped: size (2, -4, 6) gives extents (1,
    // 2, 3).
    Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(glm::abs(size) * 0.5f) {}

    // --- Reading ---------------------------------------------------------------------------
    Vector3 size() const { return extents * 2.f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Points on the faces count as inside.
    bool Contains(const Vector3& p) const {
        const Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }

    // --- Changing --------------------------------------------------------------------------
    void SetMinMax(const Vector3& lo, const Vector3& hi) {
        center = (lo + hi) * 0.5f;
        // abs keeps the extents non-negative even if lo and hi are swapped on some axis.
        extents = glm::abs(hi - lo) * 0.5f;
    }
    // Grows the box just enough to hold p. A default box is a point at the origin, so growing one
    // keeps the origin inside; start from the first point to avoid that.
    void Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) { SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace Engine
