/*
 * Turns bytes, sizes and type keywords into text or types, and puts short wrappers around engine
 * calls. The functions keep no state between calls, so they can be used in any order. Those that
 * take a component pointer pass it through one shared check, which throws before a null can be
 * dereferenced. The three trigger functions share one search, so adding and removing settle on the
 * same entry: the first of its kind in the component's list.
 */
#include "framework/core/Extension.h"

#include "platform/animation/Animation.h"
#include "platform/core/Format.h"
#include "platform/core/Md5.h"
#include "platform/physics/Physics.h"
#include "platform/system/Handheld.h"
#include "platform/ui/RectTransform.h"   // Dropdown.h needs it complete and does not include it
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventTrigger.h"

#include <algorithm>
#include <stdexcept>

namespace Framework {

namespace {
// The byte as the system has always shown it: signed, except that 128 stays 128.
int ShownByte(uint8_t b) { return b > 128 ? b - 256 : b; }

template <class T>
T& Required(T* component, const char* helper) {
    if (!component) throw std::invalid_argument(std::string("Extension::") + helper + ": no component given");
    return *component;
}

using Entries = std::vector<std::shared_ptr<Engine::EventTrigger::Entry>>;
// Null entries in the list are skipped, and end() means no entry of the kind.
Entries::iterator FirstEntry(Entries& entries, Engine::EventTriggerType kind) {
    return std::find_if(entries.begin(), entries.end(), [kind](const auto& e) { return e && e->eventID == kind; });
}
}  // namespace

std::string Extension::ToString(std::span<const uint8_t> bytes) {
    std::string text;
    text.reserve(2 + bytes.size() * 5);
    text += '[';
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) text += ", ";
        Engine::AppendFormat(text, "{}", ShownByte(bytes[i]));
    }
    text += ']';
    return text;
}

std::string Extension::GetDataUnit(uint64_t byteCount, std::string_view format) {
    double x = static_cast<double>(byteCount);
    size_t index = 0;
    // The last unit is never passed, even by a count no 64-bit integer can hold.
    while (index + 1 < s_DataUnits.size() && x >= static_cast<double>(DATA_HEX)) {
        // The factor is 1/1024, a power of two, so scaling adds no rounding: 1536 becomes 1.5 with
        // index 1, which is "KB", while 1023 never enters the loop and stays in "B".
        x *= 0.0009765625;
        ++index;
    }
    try {
        // The inner call builds the pattern, doubled braces giving literal ones: ".2f" becomes
        // "{:.2f}" and an empty format "{:}". The outer call then applies that pattern to x.
        return Engine::FormatStrict(Engine::Format("{{:{}}}", format), x) + std::string(s_DataUnits[index]);
    } catch (const Engine::FormatError& e) {
        throw std::invalid_argument(Engine::Format("GetDataUnit: bad number format \"{}\" ({})", format, e.what()));
    }
}

std::string Extension::ToMD5(std::string_view text) { return Engine::Md5Hex(text); }

bool Extension::IsArrayType(std::string_view keyword) { return keyword.find(TYPE_ARRAY) != std::string_view::npos; }

std::string_view Extension::GetElementName(std::string_view keyword) {
    // Strips one level, so "int[][]" gives "int[]". The result views the caller's characters and
    // must not outlive them.
    return IsArrayType(keyword) ? keyword.substr(0, keyword.size() - 2) : keyword;
}

std::optional<ValueType> Extension::GetType(std::string_view keyword) {
    // Only trailing bracket pairs make an array: "int[]]]" names nothing, rather than int[][].
    int rank = 0;
    // For "int[][]" this leaves "int" with rank 2, and the loop further down wraps the element
    // type twice.
    while (keyword.ends_with(TYPE_ARRAY)) {
        keyword.remove_suffix(TYPE_ARRAY.size());
        if (++rank > ValueType::kMaxRank) return std::nullopt;
    }
    for (const auto& [name, kind] : s_TypeMap) {
        if (name != keyword) continue;
        ValueType type(kind);
        for (int i = 0; i < rank; ++i) type = ValueType::ArrayOf(type);
        return type;
    }
    return std::nullopt;
}

void Extension::Vibrate() { Engine::Handheld::Vibrate(); }

Engine::AnimationState* Extension::GetAnimationState(Engine::Animation* animation, std::string_view clipName) {
    return Required(animation, "GetAnimationState")[clipName];
}

bool Extension::Raycast(const Engine::Vector3& origin, const Engine::Vector3& direction, float maxDistance, int layerMask,
                        Engine::RaycastHit& hit) {
    return Engine::Physics::Raycast(origin, direction, hit, maxDistance, layerMask);
}

void Extension::AddTrigger(Engine::EventTrigger* trigger, Engine::EventTriggerType kind, const TriggerCallback& callback) {
    Entries& entries = Required(trigger, "AddTrigger").triggers;
    auto it = FirstEntry(entries, kind);
    // Inserting may reallocate the list, so the iterator is taken afresh from insert.
    if (it == entries.end()) it = entries.insert(entries.end(), std::make_shared<Engine::EventTrigger::Entry>(kind));
    (*it)->callback.Subscribe(callback);
}

void Extension::RemoveTrigger(Engine::EventTrigger* trigger, Engine::EventTriggerType kind, const TriggerCallback& callback) {
    Entries& entries = Required(trigger, "RemoveTrigger").triggers;
    // The entry stays in the list even when its last callback goes, so a later AddTrigger reuses
    // it.
    if (const auto it = FirstEntry(entries, kind); it != entries.end()) (*it)->callback.Unsubscribe(callback);
}

void Extension::RemoveAllTrigger(Engine::EventTrigger* trigger, Engine::EventTriggerType kind) {
    Entries& entries = Required(trigger, "RemoveAllTrigger").triggers;
    if (const auto it = FirstEntry(entries, kind); it != entries.end()) {
        (*it)->callback.Clear();
        // Entries are shared pointers, so another holder can outlive this erase; it is left with
        // an entry already emptied of callbacks.
        entries.erase(it);
    }
}

void Extension::ResetDropDownOptions(Engine::Dropdown* dropdown, const std::vector<std::string>& texts) {
    Engine::Dropdown& d = Required(dropdown, "ResetDropDownOptions");
    d.ClearOptions();
    d.AddOptions(texts);
}

}  // namespace Framework
