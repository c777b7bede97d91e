/*
 * Converts colours between float components, bytes and hex text, with FromHex going through From32
 * so that both scale bytes by 255 alike.
 */
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {
// -1 marks a character that is not a hex digit; FromHex turns it into an exception.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Clamps first so the result fits a byte, then rounds to nearest: 0.5 gives 127.5, stored as 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.f)); }
}  // namespace

Color Color::FromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8)
        throw std::invalid_argument("colour \"" + std::string(hex) + "\": expected #RRGGBB or #RRGGBBAA");
    // Alpha starts at 255, so six digits give an opaque colour.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) throw std::invalid_argument("colour \"" + std::string(hex) + "\": not a hex digit");
        // Two digits make one byte: "80" is 8 * 16 + 0 = 128.
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return From32({bytes[0], bytes[1], bytes[2], bytes[3]});
}

Color Color::From32(Color32 c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
Color32 Color::To32() const { return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)}; }

// Alpha is blended like the other components.
Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace Engine
