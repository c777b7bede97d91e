/*
 * Builds, compares, hashes and prints a Value according to which variant alternative it holds. The
 * index of that alternative stands for the kind: type() turns it back into a ValueKind, while
 * equality and Hash both begin with it. Arrays recurse into their items through the same
 * functions, so the rules for floats hold at each depth.
 */
#include "framework/core/Value.h"

#include "platform/core/Format.h"
#include "platform/core/Utf.h"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace Framework {

namespace {
// Floats hash by value: every NaN alike, -0 like +0, so equal values hash equal.
template <class F>
size_t FloatHash(F f) {
    if (std::isnan(f)) return 0x7ff8'0000u;
    if (f == F(0)) return 0;
    return std::hash<F>{}(f);
}

// Plain == would make a value holding NaN unequal to its own copy, and a hash lookup could not
// find it again.
template <class F>
bool FloatEqual(F a, F b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The seed is shifted into the result, so order matters: [1, 2] and [2, 1] are mixed differently.
size_t Mix(size_t seed, size_t h) { return seed ^ (h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

std::string CodeUnitText(char16_t unit) { return Engine::Utf::ToUtf8(std::u16string_view(&unit, 1)); }   // a lone surrogate: U+FFFD
}  // namespace

Value Value::MakeArray(ValueType elementType, std::vector<Value> items) {
    // Scalar elements need only their storage index compared, which keeps large arrays cheap.
    const size_t scalarIndex = elementType.isArray() ? 0 : detail::StorageIndex(elementType.scalarKind());
    for (size_t i = 0; i < items.size(); ++i) {
        // Index 0 belongs to none, so here it can mark an array element type; an int has kind 6
        // and index 7. Nested arrays share one index whatever they hold, so they need the full
        // type comparison below.
        if (scalarIndex != 0 && items[i].m_Data.index() == scalarIndex) continue;
        const auto t = items[i].type();
        // A none item has no type and is refused too, which keeps the promise that each item has
        // exactly the element type.
        if (!t || *t != elementType)
            throw std::invalid_argument(Engine::Format("Value::MakeArray: item {} is {}, not {}", i,
                                                       t ? t->keyword() : std::string("none"), elementType.keyword()));
    }
    Value v;
    v.m_Data.emplace<Array>(Array{elementType, std::move(items)});
    return v;
}

std::optional<ValueType> Value::type() const {
    if (isNone()) return std::nullopt;
    if (const Array* a = TryGet<Array>()) return ValueType::ArrayOf(a->elementType);
    // Undoes StorageIndex. Arrays must have returned already: their index 14 would give 13, one
    // past the last kind.
    return ValueType(static_cast<ValueKind>(m_Data.index() - 1));
}

bool operator==(const Value& a, const Value& b) {
    // With the indexes equal, the Get calls below cannot throw.
    if (a.m_Data.index() != b.m_Data.index()) return false;
    if (const float* f = a.TryGet<float>()) return FloatEqual(*f, b.Get<float>());
    if (const double* d = a.TryGet<double>()) return FloatEqual(*d, b.Get<double>());
    return a.m_Data == b.m_Data;   // arrays compare their element type, then items with this operator
}

size_t Value::Hash() const {
    const size_t seed = m_Data.index();
    return std::visit(
        [seed](const auto& v) -> size_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return seed;
            else if constexpr (std::is_floating_point_v<T>) return Mix(seed, FloatHash(v));
            else if constexpr (std::is_same_v<T, Array>) {
                // The element type counts even without items, since an empty int array and an
                // empty string array are unequal.
                size_t h = Mix(seed, v.elementType.Hash());
                for (const Value& item : v.items) h = Mix(h, item.Hash());
                return h;
            } else return Mix(seed, std::hash<T>{}(v));
        },
        m_Data);
}

std::string Value::ToString() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return {};
            else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, char16_t>) return CodeUnitText(v);
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else if constexpr (std::is_same_v<T, Array>) {
                std::string text = "[";
                for (size_t i = 0; i < v.items.size(); ++i) {
                    if (i > 0) text += ", ";
                    // Texts go in without quotes, so one item "a, b" prints the same as the two
                    // items "a" and "b".
                    text += v.items[i].ToString();
                }
                return text + "]";
            } else return Engine::Format("{}", v);   // signed and unsigned char print as numbers
        },
        m_Data);
}

}  // namespace Framework
