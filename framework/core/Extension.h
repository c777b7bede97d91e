// Stateless helpers: text forms of byte arrays and data sizes, type keywords, MD5 text, and thin
// conveniences over engine facilities. The conveniences are defined in this header, so the
// framework's core library links none of the engine parts they wrap: a program that calls one
// links that part itself (animation, physics, ui, system: BridgeHerd::platform_<part>).
#pragma once

#include "framework/core/ValueType.h"
#include "platform/animation/Animation.h"
#include "platform/core/Delegate.h"
#include "platform/math/Vector.h"
#include "platform/physics/Physics.h"
#include "platform/system/Handheld.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Framework {

class Extension {
public:
    static constexpr std::string_view TYPE_ARRAY = "[]";
    static constexpr std::string_view FORMAT_NAME = "[{0}]";
    static constexpr std::string_view FORMAT_DATA = "{0}, {1}";
    static constexpr int DATA_HEX = 1024;   // the step between data units

    // Data units in order of size.
    static constexpr std::array<std::string_view, 12> s_DataUnits{"B", "KB", "MB", "GB", "TB", "PB",
                                                                   "EB", "ZB", "YB", "BB", "NB", "DB"};
    // Type keywords (exact, case-sensitive) to the value kinds they name.
    static constexpr auto s_TypeMap = [] {
        std::array<std::pair<std::string_view, ValueKind>, kValueKindCount> map{};
        for (size_t i = 0; i < kValueKindCount; ++i) {
            const auto kind = static_cast<ValueKind>(i);
            map[i] = {ValueType::Keyword(kind), kind};
        }
        return map;
    }();

    // --- Text forms ------------------------------------------------------------------------
    // "[1, -1, 128, -127]": each byte in decimal, a byte above 128 shown minus 256.
    static std::string ToString(std::span<const uint8_t> bytes);
    // The count in the largest unit that still shows at least 1, then the unit, no blank between:
    // GetDataUnit(1536, ".2f") is "1.50KB". `format` is a number format specifier as after the colon of "{:.2f}"; empty prints the
    // shortest exact form. A malformed specifier throws std::invalid_argument.
    static std::string GetDataUnit(uint64_t byteCount, std::string_view format = {});
    // 32 lowercase hex digits of the MD5 digest of the text's UTF-8 bytes.
    static std::string ToMD5(std::string_view text);

    // --- Type keywords ---------------------------------------------------------------------
    // "int" is a 32-bit integer, "int[][]" an array of arrays of them; unknown keywords give none.
    static std::optional<ValueType> GetType(std::string_view keyword);
    static bool IsArrayType(std::string_view keyword);              // contains "[]" anywhere
    static std::string_view GetElementName(std::string_view keyword);   // an array keyword minus its last two characters

    // --- Vectors ---------------------------------------------------------------------------
    static Engine::Vector2 ToVector2(const Engine::Vector3& v) { return {v.x, v.y}; }
    static Engine::Vector3 ToVector3(const Engine::Vector2& v) { return {v.x, v.y, 0.f}; }

    // --- Engine conveniences ---------------------------------------------------------------
    // A missing component throws std::invalid_argument naming the helper.
    static void Vibrate() { Engine::Handheld::Vibrate(); }          // one short vibration of the handset (system)
    // The named clip's playback state, or nullptr if the component has no clip of that name (animation).
    static Engine::AnimationState* GetAnimationState(Engine::Animation* animation, std::string_view clipName) {
        return Required(animation, "GetAnimationState")[clipName];
    }
    // The physics ray cast: true on a hit, whose details land in `hit` (physics).
    static bool Raycast(const Engine::Vector3& origin, const Engine::Vector3& direction, float maxDistance, int layerMask,
                        Engine::RaycastHit& hit) {
        return Engine::Physics::Raycast(origin, direction, hit, maxDistance, layerMask);
    }

    // --- Event-trigger entries (ui) --------------------------------------------------------
    using TriggerCallback = Engine::Delegate<void(Engine::PointerEventData&)>;
    // Adds the callback to the first entry of the kind, making that entry if there is none.
    static void AddTrigger(Engine::EventTrigger* trigger, Engine::EventTriggerType kind, const TriggerCallback& callback) {
        Entries& entries = Required(trigger, "AddTrigger").triggers;
        auto it = FirstEntry(entries, kind);
        if (it == entries.end()) it = entries.insert(entries.end(), std::make_shared<Engine::EventTrigger::Entry>(kind));
        (*it)->callback.Subscribe(callback);
    }
    // The first entry of the kind loses the callback (RemoveTrigger), or goes with all its
    // callbacks (RemoveAllTrigger). No entry of the kind: nothing happens.
    static void RemoveTrigger(Engine::EventTrigger* trigger, Engine::EventTriggerType kind, const TriggerCallback& callback) {
        Entries& entries = Required(trigger, "RemoveTrigger").triggers;
        if (const auto it = FirstEntry(entries, kind); it != entries.end()) (*it)->callback.Unsubscribe(callback);
    }
    static void RemoveAllTrigger(Engine::EventTrigger* trigger, Engine::EventTriggerType kind) {
        Entries& entries = Required(trigger, "RemoveAllTrigger").triggers;
        if (const auto it = FirstEntry(entries, kind); it != entries.end()) {
            (*it)->callback.Clear();
            entries.erase(it);
        }
    }

    // --- Widgets (ui) ----------------------------------------------------------------------
    // Clears the drop-down's options, then adds one text option per text, in order.
    static void ResetDropDownOptions(Engine::Dropdown* dropdown, const std::vector<std::string>& texts) {
        Engine::Dropdown& d = Required(dropdown, "ResetDropDownOptions");
        d.ClearOptions();
        d.AddOptions(texts);
    }

private:
    template <class T>
    static T& Required(T* component, const char* helper) {
        if (!component) throw std::invalid_argument(std::string("Extension::") + helper + ": no component given");
        return *component;
    }
    using Entries = std::vector<std::shared_ptr<Engine::EventTrigger::Entry>>;
    static Entries::iterator FirstEntry(Entries& entries, Engine::EventTriggerType kind) {
        return std::find_if(entries.begin(), entries.end(), [kind](const auto& e) { return e && e->eventID == kind; });
    }
};

}  // namespace Framework
