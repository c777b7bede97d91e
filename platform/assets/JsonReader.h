// Reading asset files written as JSON, with errors that name the file and the place in it.
// A reader is a view of one value plus its JSON pointer; every getter checks the value's shape
// and throws AssetError ("expected a number, found a string") when it does not fit.
//
//   JsonReader doc = JsonReader::Parse(text, "resources/cubePanel.json");
//   float speed = doc["speed"].Float();
#pragma once

#include "platform/assets/AssetError.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

class JsonReader {
public:
    // A value inside a parsed document, known only to the reader: a handle that a caller may keep
    // (while the document lives) to read the value again later, e.g. with pointers relative to it.
    struct Node;

    // --- Documents -------------------------------------------------------------------------
    // Parses a whole file; a syntax error becomes an AssetError at "line L, column C".
    static JsonReader Parse(std::string_view text, std::string file);
    // A view of a value that lives elsewhere (the caller keeps its document alive).
    JsonReader(const Node& value, std::shared_ptr<const std::string> file, std::string pointer = {});
    const Node& node() const { return *m_Value; }

    // --- Navigation --------------------------------------------------------------------------
    JsonReader operator[](std::string_view key) const;           // required member of an object
    std::optional<JsonReader> Find(std::string_view key) const;  // optional member (absent or null: none)
    JsonReader At(size_t index) const;                           // element of an array
    size_t size() const;                                         // elements of an array (checks it is one)
    void OnlyKeys(std::initializer_list<std::string_view> allowed) const;   // object with no other members
    template <class Visit> void ForEachMember(Visit&& visit) const;         // visit(key, reader), object order

    // --- Shape -----------------------------------------------------------------------------
    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsNumber() const;
    bool IsInteger() const;                     // a number written without fraction or exponent
    bool IsBool() const;
    bool Has(std::string_view key) const;
    std::string Text() const;                   // the value as JSON, on one line

    // --- Values (each throws AssetError if the value has another shape) -----------------------
    bool Bool() const;
    int64_t Int() const;                        // integral numbers that fit 64 bits only
    double Double() const;
    float Float() const;                        // within the range of a float

    std::string String() const;
    Vector2 AsVector2() const;                  // [x, y]
    Vector3 AsVector3() const;                  // [x, y, z]
    Vector4 AsVector4() const;                  // [x, y, z, w]
    Quaternion AsQuaternion() const;            // [x, y, z, w] or {"euler": [x, y, z]} in degrees
    Color AsColor() const;                      // [r, g, b(, a)] in 0..1 or "#RRGGBB(AA)"

    // With a default when the member is absent or null.
    bool Bool(std::string_view key, bool fallback) const;
    int64_t Int(std::string_view key, int64_t fallback) const;
    float Float(std::string_view key, float fallback) const;
    std::string String(std::string_view key, std::string fallback) const;

    // --- Errors ----------------------------------------------------------------------------
    [[noreturn]] void Fail(std::string_view problem) const;              // at this value
    [[noreturn]] void Expected(std::string_view what) const;             // "expected <what>, found <kind>"
    const std::string& file() const { return *m_File; }
    const std::string& pointer() const { return m_Pointer; }

private:
    using MemberVisit = void (*)(void* visit, const std::string& key, const JsonReader& member);
    JsonReader(std::shared_ptr<const void> owned, const Node* value, std::shared_ptr<const std::string> file);
    JsonReader Child(const Node& value, std::string segment) const;
    void VisitMembers(void* visit, MemberVisit call) const;
    void Require(bool ok, std::string_view what) const { if (!ok) Expected(what); }

    std::shared_ptr<const void> m_Owned;   // set on the reader of a parsed document, shared by its views
    const Node* m_Value;
    std::shared_ptr<const std::string> m_File;
    std::string m_Pointer;                  // JSON pointer of m_Value; "" is the document
};

template <class Visit>
void JsonReader::ForEachMember(Visit&& visit) const {
    using V = std::remove_reference_t<Visit>;
    VisitMembers(const_cast<void*>(static_cast<const void*>(&visit)),
                 [](void* v, const std::string& key, const JsonReader& member) { (*static_cast<V*>(v))(key, member); });
}

}  // namespace Engine
