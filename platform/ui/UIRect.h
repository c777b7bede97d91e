// An axis-aligned rectangle in a plane: a RectTransform's area in its own space, a clip area,
// an atlas cell. x and y are the lower-left corner; width and height are never negative in use.
#pragma once

#include "platform/math/Vector.h"

namespace Engine {

struct UIRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    static UIRect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    // --- Reading ---------------------------------------------------------------------------
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool Overlaps(const UIRect& o) const {
        return o.x < x + width && x < o.x + o.width && o.y < y + height && y < o.y + o.height;
    }
    UIRect Intersect(const UIRect& o) const {   // empty (zero size) when they do not overlap
        const Vector2 lo = glm::max(min(), o.min()), hi = glm::max(lo, glm::min(max(), o.max()));
        return MinMax(lo, hi);
    }

    friend bool operator==(const UIRect&, const UIRect&) = default;
};

}  // namespace Engine
