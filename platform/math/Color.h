// Linear RGBA colour with components in [0, 1], and the 8-bit form used by meshes and textures.
#pragma once

#include <cstdint>
#include <string_view>

namespace Engine {

// Defaults to opaque black, as Color does.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};

// Neither the constructors nor the operators clamp, so results can leave [0, 1]; To32 clamps when
// it converts to bytes.
struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    // --- Named colours ---------------------------------------------------------------------
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // --- Conversion ------------------------------------------------------------------------
    static Color FromHex(std::string_view hex);        // "#RRGGBB" or "#RRGGBBAA"; throws std::invalid_argument
    static Color From32(Color32 c);
    Color32 To32() const;
    // Returns a changed copy; this colour stays as it is.
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // --- Arithmetic ------------------------------------------------------------------------
    static Color Lerp(const Color& a, const Color& b, float t);   // t clamped to [0, 1]
    // Scales alpha too: White() * 0.5f is half transparent as well as grey. Follow with WithAlpha
    // to dim a colour and keep it opaque.
    friend Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    // Componentwise, so White() leaves the other colour unchanged and Clear() wipes it out.
    friend Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    // Alpha adds up as well: two opaque colours give an alpha of 2.
    friend Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    // Exact float comparison, so colours that went through arithmetic may differ by rounding.
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace Engine
