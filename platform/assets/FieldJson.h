// Serialized field values in JSON, by the field's declared kind. Numbers, strings, vectors
// ([x, y, z]), rotations ([x, y, z, w] or {"euler": [x, y, z]}), colours ([r, g, b, a] or
// "#RRGGBB") and lists read directly (a list of lists holds lists of plain numbers, booleans and
// strings, such as a particle burst's [time, count, cycles, interval]); references ({"ref": "child/path"}) and assets
// ({"asset": "path/in/resources"}) are handed to the context of the file being read.
#pragma once

#include "platform/assets/JsonReader.h"
#include "platform/core/ComponentRegistry.h"

namespace Engine {

// Resolves what a file's fields point at. Object documents resolve paths inside their tree;
// a context may also leave references out (the reader then fails on them).
class FieldReferenceResolver {
public:
    virtual ~FieldReferenceResolver() = default;
    virtual FieldValue Reference(const JsonReader& json) = 0;               // {"ref": ...}, for ObjectRef fields
    virtual FieldValue Asset(const JsonReader& json, FieldKind kind) = 0;   // {"asset": ...}, ObjectRef or Asset fields
};

class FieldJson {
public:
    // --- Reading ---------------------------------------------------------------------------
    // Throws AssetError naming the place and the kind that was expected. `resolver` may be null
    // when the file cannot hold references or assets.
    // Numbers must be finite and fit the field's C++ type (FieldInfo's range; without one, 64-bit
    // integers and floats).
    static FieldValue Read(const JsonReader& value, FieldKind kind, FieldKind elementKind, FieldReferenceResolver* resolver);
    static FieldValue Read(const JsonReader& value, const FieldInfo& field, FieldReferenceResolver* resolver);

    // --- Writing ---------------------------------------------------------------------------
    // Plain values in the form Read accepts, as JSON on one line; references and assets become
    // null (their paths are known only to whoever wrote the tree).
    static std::string Write(const FieldValue& value);

    static const char* KindName(FieldKind kind);   // "a number", "a vector [x, y, z]", ...
};

}  // namespace Engine
