// Names of the easing curves and their evaluation (the curves are in detail/EaseCurves.h).
#include "platform/tween/Ease.h"
#include "platform/tween/detail/EaseCurves.h"

#include <array>
#include <cctype>

namespace Engine::Eases {

namespace {
// Indexed by the enum's value, so the order must match Ease exactly. A curve added to the enum
// without a name here still compiles, but shifts or empties entries.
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
        // Separators are skipped before this test, so a trailing one does no harm. The names match
        // only if both run out together: "Out" against "OutQuad" ends one early and fails.
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[j]))) return false;
        ++i;
        ++j;
    }
}
}  // namespace

float Evaluate(Ease ease, float t) { return detail::EaseAt(ease, t); }

// A name without a letter or digit, such as "" or "--", gives the default, while an unknown name
// gives nullopt, so callers can tell the two apart. "out_quad" matches entry 5, which casts back
// to OutQuad.
std::optional<Ease> FromName(std::string_view name) {
    bool blank = true;
    for (char c : name) blank = blank && !std::isalnum(static_cast<unsigned char>(c));
    if (blank) return Default;
    for (size_t i = 0; i < kNames.size(); ++i)
        if (SameName(name, kNames[i])) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view Name(Ease ease) {
    const auto index = static_cast<size_t>(ease);
    // A value outside the table, Ease::Count included, reads as "Linear" instead of indexing past
    // the end.
    return index < kNames.size() ? kNames[index] : std::string_view("Linear");
}

}  // namespace Engine::Eases
