/*
 * Turns the component registry into one JSON text describing each registered component and the
 * fields it can be given. Components are sorted by name, and for each one the chain of base types
 * is walked so that inherited fields are listed with its own. The helpers write one field at a
 * time into the shared JsonWriter, so their calls must leave every object and array they open
 * closed again.
 */
#include "platform/assets/ComponentReference.h"

#include "platform/assets/FieldJson.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/JsonWriter.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// The switch has no default, so compilers can warn when a new kind lacks a name; "value" is the
// fallback.
const char* TypeName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "string";
        case FieldKind::Vector2: return "vector2";
        case FieldKind::Vector3: return "vector3";
        case FieldKind::Vector4: return "vector4";
        case FieldKind::Quaternion: return "quaternion";
        case FieldKind::Color: return "color";
        case FieldKind::ObjectRef: return "reference";
        case FieldKind::Asset: return "asset";
        case FieldKind::List: return "list";
        case FieldKind::Enum: return "enum";
    }
    return "value";
}

// What a value of the kind may hold: an enumeration's names, else an integer's range.
void WriteValues(JsonWriter& out, const FieldInfo& field, FieldKind kind) {
    // An enumeration without listed names falls through to the range. Equal bounds mean that no
    // range is known, and then nothing is written.
    if (kind == FieldKind::Enum && !field.enumNames.empty()) {
        out.Key("values").BeginArray();
        for (std::string_view name : field.enumNames) out.String(name);
        out.EndArray();
    } else if ((kind == FieldKind::Int || kind == FieldKind::Enum) && field.lowest != field.highest) {
        // Whole numbers as integers where 64 bits hold them (all but the top of unsigned 64-bit).
        const auto number = [&](double v) -> JsonWriter& { return std::fabs(v) < 9.2e18 ? out.Int(static_cast<int64_t>(v)) : out.Number(v); };
        out.Key("min");
        number(field.lowest).Key("max");
        number(field.highest);
    }
}

void WriteField(JsonWriter& out, const FieldInfo& field, const ComponentType* owner, const ComponentType& type) {
    out.BeginObject().Key("name").String(field.name).Key("type").String(TypeName(field.kind));
    if (field.kind == FieldKind::List) {
        out.Key("element").String(TypeName(field.elementKind));
        // For a list, the names or range describe its elements, so the element's kind decides.
        WriteValues(out, field, field.elementKind);
    } else {
        WriteValues(out, field, field.kind);
    }
    out.Key("form").String(FieldJson::KindName(field.kind));
    // Compared by address: a field declared by the component itself gets no "from".
    if (owner != &type) out.Key("from").String(owner->name);
    out.EndObject();
}

}  // namespace

std::string ComponentReferenceJson() {
    std::vector<const ComponentType*> types = ComponentRegistry::All();
    std::sort(types.begin(), types.end(), [](const ComponentType* a, const ComponentType* b) { return a->name < b->name; });
    JsonWriter out(64 * 1024, 2);
    out.Begin().Key("components").BeginArray();
    for (const ComponentType* type : types) {
        out.BeginObject().Key("name").String(type->name);
        // Only the direct base is named; a reader follows further ancestors through their own
        // entries.
        if (const ComponentType* base = type->base()) out.Key("inherits").String(base->name);
        out.Key("fields").BeginArray();
        // Inherited fields first, each said whose it is.
        std::vector<const ComponentType*> chain{type};
        while (const ComponentType* base = chain.back()->base()) chain.push_back(base);
        // The chain runs from the type up to its root, so it is read backwards: for Text
        // inheriting Graphic it holds Text, Graphic, and Graphic's fields come out first.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (const FieldInfo& field : (*it)->fields) WriteField(out, field, *it, *type);
        out.EndArray().EndObject();
    }
    out.EndArray().EndObject();
    // Copied into a string of its own, so the result does not depend on the local writer.
    return std::string(out.text()) + "\n";
}

}  // namespace Engine
