/*
 * Converts between JSON and field values, driven by the declared kind when reading and by the type
 * actually held when writing. Both Read overloads end in one dispatcher, which takes simple shapes
 * straight from the JsonReader, sends numbers and enumerations through a range check, calls itself
 * for list elements and hands references to the resolver. Problems are raised through the reader
 * of the offending value, so the error carries its place in the file. No state is kept between
 * calls.
 */
#include "platform/assets/FieldJson.h"
#include "platform/core/JsonWriter.h"

#include <cmath>
#include <span>
#include <string_view>
#include <cstdio>

namespace Engine {

// The wording completes messages such as "expected a reference ... or null" in ReadValue, so each
// text has to read well after "expected".
const char* FieldJson::KindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "true or false";
        case FieldKind::Int: return "an integer";
        case FieldKind::Float: return "a number";
        case FieldKind::String: return "a string";
        case FieldKind::Vector2: return "a vector [x, y]";
        case FieldKind::Vector3: return "a vector [x, y, z]";
        case FieldKind::Vector4: return "a vector [x, y, z, w]";
        case FieldKind::Quaternion: return "a rotation";
        case FieldKind::Color: return "a colour";
        case FieldKind::ObjectRef: return "a reference {\"ref\": path} or {\"asset\": path}";
        case FieldKind::Asset: return "an asset {\"asset\": path}";
        case FieldKind::List: return "an array";
        case FieldKind::Enum: return "an enumeration value (its name or its number)";
    }
    return "a value";
}

namespace {

// The inner lists of a list of lists hold records of plain values (a burst's [time, count, ...]):
// their element kinds are not declared, so each value keeps the shape it has in the file and the
// field's own conversion takes what it needs.
FieldValue ReadPlainList(const JsonReader& r) {
    FieldList list;
    const size_t n = r.size();
    list.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const JsonReader e = r.At(i);
        // Integers are tested before numbers in general, so [0.5, 30] gives a double and then an
        // int64_t; with the tests swapped, both would become doubles. A null, an object or a
        // further nested list fails at that element.
        if (e.IsBool()) list.push_back({e.Bool()});
        else if (e.IsInteger()) list.push_back({e.Int()});
        else if (e.IsNumber()) list.push_back({e.Double()});
        else if (e.IsString()) list.push_back({e.String()});
        else e.Expected("a number, true or false, or a string");
    }
    return {std::move(list)};
}

// Both bounds are inclusive. A default Range has equal bounds and no names, so it restricts
// nothing.
struct Range {
    double lowest = 0, highest = 0;   // none when equal
    std::span<const std::string_view> names;   // an enumeration's value names, value 0 first
};

std::string Shown(double v) {   // whole numbers as such while a double holds them exactly
    // The limit lies just under 2^53, which also keeps the cast in range: 255.0 shows as "255",
    // while 2.5, infinities and NaN fall through to the formatted form.
    if (std::fabs(v) < 9.0e15 && v == std::floor(v)) return std::to_string(static_cast<int64_t>(v));
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// An enumeration's value by name ("MiddleCenter"), where its names are known.
FieldValue ReadEnumName(const JsonReader& r, Range range) {
    const std::string name = r.String();
    // The position of the name is the value, so the names must run from 0 without gaps. The match
    // is exact, including case, and the first of equal names wins.
    for (size_t i = 0; i < range.names.size(); ++i)
        if (range.names[i] == name) return {static_cast<int64_t>(i)};
    std::string known;
    for (std::string_view n : range.names) known += (known.empty() ? "" : ", ") + std::string(n);
    r.Fail("expected one of " + known + " (or the value's number), found \"" + name + "\"");
}

FieldValue ReadNumber(const JsonReader& r, FieldKind kind, Range range) {
    // Only a string takes this path, so an enumeration with names still accepts its number.
    // Without names, a string reaches Int below and is refused.
    if (kind == FieldKind::Enum && !range.names.empty() && r.IsString()) return ReadEnumName(r, range);
    if (kind == FieldKind::Float) {
        // Without a range, the value must fit a float and is rounded to one before being widened
        // again; with a range, the double is kept as read.
        if (range.lowest == range.highest) return {static_cast<double>(r.Float())};
        const double v = r.Double();
        // Negating the whole test makes a NaN fail as well, since its comparisons are all false.
        if (!(v >= range.lowest && v <= range.highest))
            r.Fail("expected a number from " + Shown(range.lowest) + " to " + Shown(range.highest) + ", found " + r.Text());
        return {v};
    }
    const int64_t v = r.Int();
    if (range.lowest != range.highest && (static_cast<double>(v) < range.lowest || static_cast<double>(v) > range.highest))
        r.Fail("expected an integer from " + Shown(range.lowest) + " to " + Shown(range.highest) + ", found " + std::to_string(v));
    return {v};
}

// Declared here because both Read overloads call it before its definition; the later unnamed
// namespace is the same one, so this is the same function.
FieldValue ReadValue(const JsonReader& r, FieldKind kind, FieldKind elementKind, Range range, FieldReferenceResolver* resolver);

}  // namespace

FieldValue FieldJson::Read(const JsonReader& r, FieldKind kind, FieldKind elementKind, FieldReferenceResolver* resolver) {
    // The empty range means that only the limits of the number types apply and enumerations are
    // read by number, not by name.
    return ReadValue(r, kind, elementKind, {}, resolver);
}

FieldValue FieldJson::Read(const JsonReader& r, const FieldInfo& field, FieldReferenceResolver* resolver) {
    return ReadValue(r, field.kind, field.elementKind, {field.lowest, field.highest, field.enumNames}, resolver);
}

namespace {
// The element kind matters for lists only, and the range then applies to each element rather than
// to the list.
FieldValue ReadValue(const JsonReader& r, FieldKind kind, FieldKind elementKind, Range range, FieldReferenceResolver* resolver) {
    switch (kind) {
        case FieldKind::Bool: return {r.Bool()};
        case FieldKind::Int:
        case FieldKind::Enum:
        case FieldKind::Float: return ReadNumber(r, kind, range);
        case FieldKind::String: return {r.String()};
        case FieldKind::Vector2: return {r.AsVector2()};
        case FieldKind::Vector3: return {r.AsVector3()};
        case FieldKind::Vector4: return {r.AsVector4()};
        case FieldKind::Quaternion: return {r.AsQuaternion()};
        case FieldKind::Color: return {r.AsColor()};
        case FieldKind::ObjectRef:
        case FieldKind::Asset: {
            // Null is settled before the resolver is looked at, so an empty reference can be read
            // even where no resolver is given.
            if (r.IsNull()) return kind == FieldKind::ObjectRef ? FieldValue{ObjectId{}} : FieldValue{std::shared_ptr<Object>()};
            // An asset field needs "asset"; an object reference takes either member.
            if (!r.IsObject() || (kind == FieldKind::Asset ? !r.Has("asset") : !r.Has("ref") && !r.Has("asset")))
                r.Expected(std::string(FieldJson::KindName(kind)) + " or null");
            if (!resolver) r.Fail("references and assets cannot be used in this file");
            // When an object reference has both members, "ref" wins.
            if (r.Has("ref")) {
                // Reached only when both members are present, because an asset field with "ref"
                // alone has already failed the shape check above.
                if (kind == FieldKind::Asset) r.Fail("expected an asset {\"asset\": path}; {\"ref\": ...} names an object");
                return resolver->Reference(r);
            }
            return resolver->Asset(r, kind);
        }
        case FieldKind::List: {
            FieldList list;
            const size_t n = r.size();
            list.reserve(n);
            for (size_t i = 0; i < n; ++i)
                list.push_back(elementKind == FieldKind::List ? ReadPlainList(r.At(i)) : ReadValue(r.At(i), elementKind, FieldKind::Int, range, resolver));
            return {std::move(list)};
        }
    }
    r.Fail("this kind of field cannot be read from a file");
}
}  // namespace

namespace {
// The held type alone decides the output, so an enumeration is written as its number, which Read
// accepts with or without names.
void WriteField(JsonWriter& out, const FieldValue& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, ObjectId> || std::is_same_v<T, std::shared_ptr<Object>>)
                out.Null();
            else if constexpr (std::is_same_v<T, bool>) out.Bool(x);
            else if constexpr (std::is_same_v<T, int64_t>) out.Int(x);
            else if constexpr (std::is_same_v<T, double>) out.Number(x);
            else if constexpr (std::is_same_v<T, std::string>) out.String(x);
            else if constexpr (std::is_same_v<T, Vector2>) out.BeginArray().Number(x.x).Number(x.y).EndArray();
            else if constexpr (std::is_same_v<T, Vector3>) out.BeginArray().Number(x.x).Number(x.y).Number(x.z).EndArray();
            else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>)
                out.BeginArray().Number(x.x).Number(x.y).Number(x.z).Number(x.w).EndArray();
            else if constexpr (std::is_same_v<T, Color>) out.BeginArray().Number(x.r).Number(x.g).Number(x.b).Number(x.a).EndArray();
            else {
                // Whatever no branch above matched is walked as a list, so a new value type needs
                // its own branch before this one.
                out.BeginArray();
                for (const auto& e : x) WriteField(out, e);
                out.EndArray();
            }
        },
        v.value);
}
}  // namespace

std::string FieldJson::Write(const FieldValue& value) {
    JsonWriter out(64);
    WriteField(out, value);
    return std::string(out.text());
}

}  // namespace Engine
