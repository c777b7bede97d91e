/*
 * Draws simple shapes as 8-bit coverage into cells of the shared UI atlas and hands each out as a
 * cached sprite. Each shape function allocates a cell, writes its coverage, and wraps the cell
 * with MakeAtlasSprite. Static storage keeps the result, so later calls return the same object and
 * take no more atlas space. Find leads from a name back to these functions, so a lookup can itself
 * create a sprite.
 */
#include "platform/ui/Sprites.h"
#include "platform/ui/detail/UIAtlas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

namespace {
// A sprite cell of the shared atlas whose page outlives it.
std::shared_ptr<Sprite> MakeAtlasSprite(const detail::AtlasCell& cell, Vector4 border, std::string name) {
    const auto& page = detail::UIAtlas::Shared().sharedPage(static_cast<size_t>(cell.pageIndex));
    auto sprite = std::make_shared<Sprite>(page, UIRect{float(cell.x), float(cell.y), float(cell.width), float(cell.height)}, border);
    sprite->SetName(std::move(name));
    return sprite;
}

// Coverage of a rounded box of half-size `half` and corner radius r, sampled at pixel centres;
// a one-pixel ramp across the edge gives the anti-aliasing.
std::vector<unsigned char> RoundedBoxCoverage(int size, float radius) {
    std::vector<unsigned char> out(static_cast<size_t>(size) * static_cast<size_t>(size));
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = std::abs(static_cast<float>(x) + 0.5f - half), py = std::abs(static_cast<float>(y) + 0.5f - half);
            // Distances past an inner box whose corners are the centres of the rounding arcs. When
            // radius equals half, that box shrinks to a point and the shape is a circle.
            const float qx = px - (half - radius), qy = py - (half - radius);
            // Signed distance to the edge, negative inside. The hypot term handles the corner
            // regions and the min term the area within the inner box. For size 4 and radius 1,
            // pixel (0, 0) has qx = qy = 0.5, so the distance is 0.707 - 1 = -0.293, the coverage
            // 0.793 and the stored byte 202.
            const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - radius;
            const float a = std::clamp(0.5f - outside, 0.f, 1.f);
            out[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] = static_cast<unsigned char>(std::lround(a * 255.f));
        }
    }
    return out;
}
}  // namespace

const std::shared_ptr<Sprite>& Sprites::White() {
    static const std::shared_ptr<Sprite> sprite = [] {
        // Four pixels across, so that the 2 by 2 centre used below keeps one opaque pixel on every
        // side.
        const int size = 4;
        const detail::AtlasCell cell = detail::UIAtlas::Shared().Allocate(size, size);
        const std::vector<unsigned char> full(size * size, 255);
        detail::UIAtlas::WriteCoverage(cell, full.data(), size);
        // Sample the middle only, so bilinear filtering never reaches the transparent padding.
        const detail::AtlasCell inner{cell.page, cell.pageIndex, cell.x + 1, cell.y + 1, 2, 2};
        return MakeAtlasSprite(inner, Vector4(0.f), "UI/White");
    }();
    return sprite;
}

const std::shared_ptr<Sprite>& Sprites::Circle() {
    static const std::shared_ptr<Sprite> sprite = [] {
        const int size = 128;
        const detail::AtlasCell cell = detail::UIAtlas::Shared().Allocate(size, size);
        const auto coverage = RoundedBoxCoverage(size, size * 0.5f);
        detail::UIAtlas::WriteCoverage(cell, coverage.data(), size);
        return MakeAtlasSprite(cell, Vector4(0.f), "UI/Circle");
    }();
    return sprite;
}

const std::shared_ptr<Sprite>& Sprites::RoundedRectangle(int radius) {
    // Checked before the cache is touched, so a refused radius leaves no entry behind.
    if (radius < 1 || radius > 200) throw std::out_of_range("Sprites::RoundedRectangle: radius " + std::to_string(radius));
    static std::map<int, std::shared_ptr<Sprite>> cache;
    // Inserts an empty slot for a new radius. If drawing throws, the slot stays null and the next
    // call tries again. References into a std::map survive later insertions, so the one returned
    // stays valid as other radii are added.
    auto& slot = cache[radius];
    if (!slot) {
        // Corners of `radius` pixels around a two-pixel middle that slicing stretches.
        const int size = 2 * radius + 2;
        const detail::AtlasCell cell = detail::UIAtlas::Shared().Allocate(size, size);
        const auto coverage = RoundedBoxCoverage(size, static_cast<float>(radius));
        detail::UIAtlas::WriteCoverage(cell, coverage.data(), size);
        const auto b = static_cast<float>(radius);
        // The borders equal the radius: 24 gives a 50-pixel cell with 24 pixels fixed on each side
        // and 2 left to stretch.
        slot = MakeAtlasSprite(cell, Vector4(b, b, b, b), "UI/RoundedRectangle" + std::to_string(radius));
    }
    return slot;
}

std::shared_ptr<Sprite> Sprites::Find(std::string_view name) {
    if (name == "UI/White") return White();
    if (name == "UI/Circle") return Circle();
    constexpr std::string_view rounded = "UI/RoundedRectangle";
    if (name.substr(0, rounded.size()) != rounded) return nullptr;
    const std::string_view digits = name.substr(rounded.size());
    int radius = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), radius);
    // The end test rejects trailing characters such as "24px", and a missing number fails as a
    // parse error. The range is tested here so that a bad name gives nullptr instead of the
    // exception from RoundedRectangle.
    if (error != std::errc() || end != digits.data() + digits.size() || radius < 1 || radius > 200) return nullptr;
    return RoundedRectangle(radius);
}

}  // namespace Engine
