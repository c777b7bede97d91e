// The curves themselves are tweeny's; this file maps our names onto them and pins the end points
// (tweeny's exponential curves stop a thousandth short of 0 and 1).
#include "platform/tween/Ease.h"

#include <tweeny/easing.h>

#include <array>
#include <cctype>

namespace Engine::Eases {

namespace {
using Curve = float (*)(float);

// Runs a curve from 0 to 1 at position t. The lambda captures nothing, so it converts to a plain
// function pointer and the table can be built at compile time.
template <class TCurve>
constexpr Curve Wrap() {
    return [](float t) { return TCurve::template run<float>(t, 0.f, 1.f); };
}

using E = tweeny::easing;
// Indexed by the value of Ease, so the order must match the enum: OutQuad is 5 and kCurves[5] is
// the quadratic out curve. A missing entry would be a null pointer that still passes the bounds
// check in Evaluate.
constexpr std::array<Curve, static_cast<size_t>(Ease::Count)> kCurves = {
    Wrap<E::linearEasing>(),
    Wrap<E::sinusoidalInEasing>(), Wrap<E::sinusoidalOutEasing>(), Wrap<E::sinusoidalInOutEasing>(),
    Wrap<E::quadraticInEasing>(), Wrap<E::quadraticOutEasing>(), Wrap<E::quadraticInOutEasing>(),
    Wrap<E::cubicInEasing>(), Wrap<E::cubicOutEasing>(), Wrap<E::cubicInOutEasing>(),
    Wrap<E::quarticInEasing>(), Wrap<E::quarticOutEasing>(), Wrap<E::quarticInOutEasing>(),
    Wrap<E::quinticInEasing>(), Wrap<E::quinticOutEasing>(), Wrap<E::quinticInOutEasing>(),
    Wrap<E::exponentialInEasing>(), Wrap<E::exponentialOutEasing>(), Wrap<E::exponentialInOutEasing>(),
    Wrap<E::circularInEasing>(), Wrap<E::circularOutEasing>(), Wrap<E::circularInOutEasing>(),
    Wrap<E::elasticInEasing>(), Wrap<E::elasticOutEasing>(), Wrap<E::elasticInOutEasing>(),
    Wrap<E::backInEasing>(), Wrap<E::backOutEasing>(), Wrap<E::backInOutEasing>(),
    Wrap<E::bounceInEasing>(), Wrap<E::bounceOutEasing>(), Wrap<E::bounceInOutEasing>(),
};

// Same order as the enum too: FromName turns a position in this table straight back into an Ease.
constexpr std::array<std::string_view, static_cast<size_t>(Ease::Count)> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

// Letters only, lower case: "out-quad" and "OutQuad" compare equal.
bool SameName(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && !std::isalnum(static_cast<unsigned char>(a[i]))) ++i;
        while (j < b.size() && !std::isalnum(static_cast<unsigned char>(b[j]))) ++j;
        // Both names must run out together, otherwise "Out" would match "OutQuad".
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[j]))) return false;
        ++i;
        ++j;
    }
}
}  // namespace

// The ends are answered before any curve runs, which makes them exact. A value outside the table,
// such as Count, is treated as linear.
float Evaluate(Ease ease, float t) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    const auto index = static_cast<size_t>(ease);
    return index < kCurves.size() ? kCurves[index](t) : t;
}

// Punctuation alone, such as "--", counts as blank and gives the default. An unknown name gives
// nullopt, so the caller can tell a misspelling from an omission.
std::optional<Ease> FromName(std::string_view name) {
    bool blank = true;
    for (char c : name) blank = blank && !std::isalnum(static_cast<unsigned char>(c));
    if (blank) return Default;
    for (size_t i = 0; i < kNames.size(); ++i)
        if (SameName(name, kNames[i])) return static_cast<Ease>(i);
    return std::nullopt;
}

// Falls back to "Linear" for a value outside the table, matching what Evaluate does with it. The
// views point at literals and stay valid.
std::string_view Name(Ease ease) {
    const auto index = static_cast<size_t>(ease);
    return index < kNames.size() ? kNames[index] : std::string_view("Linear");
}

}  // namespace Engine::Eases
