/*
 * Reads JSON through small cursor objects, each holding its value, the file name and the JSON
 * pointer that leads to the value. Parse builds the nlohmann document and the root reader;
 * operator[], Find, At and VisitMembers step down through Child, which extends the pointer and
 * shares ownership of the document. The typed getters check a value before converting it, and
 * failures go through Fail, which throws an AssetError with file and place. Syntax errors come
 * before any pointer exists, so they are placed by line and column.
 */
#include "platform/assets/JsonReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

// A node is a value of the parsed nlohmann document, under a name of the reader's own.
namespace {
using Json = nlohmann::json;
// These two casts undo each other. They hold only while every Node pointer is the address of a
// Json value obtained through NodeOf.
const Json& JsonOf(const JsonReader::Node* node) { return *reinterpret_cast<const Json*>(node); }
const JsonReader::Node& NodeOf(const Json& value) { return *reinterpret_cast<const JsonReader::Node*>(&value); }

// Completes "found ..." in Expected. A boolean is named by its value, other kinds by an article
// and a noun.
const char* KindName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

// JSON pointer escaping of one member name.
std::string Escape(std::string_view key) {
    // A single pass over the input, so the "~" of a fresh "~1" is not escaped again: "a/b" becomes
    // "a~1b" and "a~b" becomes "a~0b".
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string LineAndColumn(std::string_view text, size_t byte) {
    // nlohmann counts the byte after the offending one; clamp into the text.
    byte = std::min(byte == 0 ? 0 : byte - 1, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte; ++i) {
        if (text[i] == '\n') { ++line; column = 1; }
        else ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's message without its "[json.exception...] parse error at line L, column C: " preamble.
std::string SyntaxProblem(const std::string& message) {
    // The ": " is searched only after "column ", so a colon elsewhere in the message cannot cut it
    // short. A message without a position, such as an out-of-range one, is kept whole here and
    // loses just its "[json.exception...] " prefix below.
    const size_t column = message.find("column ");
    const size_t colon = column == std::string::npos ? std::string::npos : message.find(": ", column);
    std::string problem = colon == std::string::npos ? message : message.substr(colon + 2);
    if (problem.rfind("[json.exception.", 0) == 0) problem.erase(0, problem.find("] ") + 2);
    return "malformed JSON (" + problem + ")";
}

// Where the parser stopped: nlohmann gives the byte of a syntax error, but not of a number too large
// for a double (1e400), which it reports as out of range. Walked again only to place that error.
struct ErrorPlace final : nlohmann::json_sax<nlohmann::json> {
    size_t byte = 0;
    // Returning true tells the parser to go on, so the callbacks for values and brackets ignore
    // their input and let the walk reach the bad number.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // An overflowing number is reported here too, with its position; returning false ends the
    // walk.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        byte = position;
        return false;
    }
};
}  // namespace

JsonReader JsonReader::Parse(std::string_view text, std::string file) {
    // Made before parsing so that the handlers below can name the file; readers then share this
    // one string.
    auto name = std::make_shared<const std::string>(std::move(file));
    try {
        auto doc = std::make_shared<const Json>(Json::parse(text.begin(), text.end(), nullptr, true, true));
        // Taken before doc is moved from, since the order in which arguments are evaluated is not
        // fixed. Moving the shared pointer leaves the document where it is, so the address stays
        // good.
        const Node* root = &NodeOf(*doc);
        return JsonReader(std::move(doc), root, std::move(name));
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(*name, LineAndColumn(text, e.byte), SyntaxProblem(e.what()));
    } catch (const nlohmann::json::out_of_range& e) {
        ErrorPlace place;
        // Must use the same options as the parse above, comments allowed and the whole text read,
        // or the walk could stop at a different place.
        nlohmann::json::sax_parse(text.begin(), text.end(), &place, nlohmann::json::input_format_t::json, true, true);
        throw AssetError(*name, LineAndColumn(text, place.byte), SyntaxProblem(e.what()));
    }
}

// Leaves m_Owned empty: whoever calls this must keep the document alive, unless an owner is set
// afterwards as Child does.
JsonReader::JsonReader(const Node& value, std::shared_ptr<const std::string> file, std::string pointer)
    : m_Value(&value), m_File(std::move(file)), m_Pointer(std::move(pointer)) {}

// Makes the root reader, whose pointer stays empty because an empty JSON pointer means the whole
// document.
JsonReader::JsonReader(std::shared_ptr<const void> owned, const Node* value, std::shared_ptr<const std::string> file)
    : m_Owned(std::move(owned)), m_Value(value), m_File(std::move(file)) {}

// Copying m_Owned lets a child outlive the reader it came from. A child "name" of the reader at
// "/fields" gets the pointer "/fields/name".
JsonReader JsonReader::Child(const Node& value, std::string segment) const {
    JsonReader child(value, m_File, m_Pointer + "/" + Escape(segment));
    child.m_Owned = m_Owned;
    return child;
}

// For required members. A member that is present but null is returned as it is, so the caller
// decides whether null is allowed.
JsonReader JsonReader::operator[](std::string_view key) const {
    Require(JsonOf(m_Value).is_object(), "an object");
    auto it = JsonOf(m_Value).find(key);
    if (it == JsonOf(m_Value).end()) Fail("expected a member \"" + std::string(key) + "\"");
    return Child(NodeOf(*it), std::string(key));
}

// For optional members: null counts as absent, unlike in operator[] and Has.
std::optional<JsonReader> JsonReader::Find(std::string_view key) const {
    Require(JsonOf(m_Value).is_object(), "an object");
    auto it = JsonOf(m_Value).find(key);
    if (it == JsonOf(m_Value).end() || it->is_null()) return std::nullopt;
    return Child(NodeOf(*it), std::string(key));
}

bool JsonReader::IsNull() const { return JsonOf(m_Value).is_null(); }
bool JsonReader::IsObject() const { return JsonOf(m_Value).is_object(); }
bool JsonReader::IsArray() const { return JsonOf(m_Value).is_array(); }
bool JsonReader::IsString() const { return JsonOf(m_Value).is_string(); }
bool JsonReader::IsNumber() const { return JsonOf(m_Value).is_number(); }
// Goes by how the number was written: 3.0 is not an integer here, although Int() accepts it.
bool JsonReader::IsInteger() const { return JsonOf(m_Value).is_number_integer(); }
bool JsonReader::IsBool() const { return JsonOf(m_Value).is_boolean(); }
std::string JsonReader::Text() const { return JsonOf(m_Value).dump(); }

// The callback arrives as a plain function with a context pointer, handed back on each call.
// nlohmann::json keeps members sorted by key, so they are visited in that order, not in the
// file's.
void JsonReader::VisitMembers(void* visit, MemberVisit call) const {
    Require(JsonOf(m_Value).is_object(), "an object");
    for (auto it = JsonOf(m_Value).begin(); it != JsonOf(m_Value).end(); ++it) call(visit, it.key(), Child(NodeOf(it.value()), it.key()));
}

// Answers false for a value that is not an object instead of failing, and true for a member that
// is null.
bool JsonReader::Has(std::string_view key) const { return JsonOf(m_Value).is_object() && JsonOf(m_Value).contains(key); }

JsonReader JsonReader::At(size_t index) const {
    Require(JsonOf(m_Value).is_array(), "an array");
    // Asking for index 2 of a two-element array reports "expected at least 3 elements".
    if (index >= JsonOf(m_Value).size()) Fail("expected at least " + std::to_string(index + 1) + " elements");
    return Child(NodeOf(JsonOf(m_Value)[index]), std::to_string(index));
}

size_t JsonReader::size() const {
    Require(JsonOf(m_Value).is_array(), "an array");
    return JsonOf(m_Value).size();
}

void JsonReader::OnlyKeys(std::initializer_list<std::string_view> allowed) const {
    Require(JsonOf(m_Value).is_object(), "an object");
    for (auto it = JsonOf(m_Value).begin(); it != JsonOf(m_Value).end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        std::string list;
        for (std::string_view a : allowed) list += (list.empty() ? "\"" : ", \"") + std::string(a) + "\"";
        // Raised on a reader for the offending member, so the error points at that member rather
        // than at the object around it.
        Child(NodeOf(it.value()), it.key()).Fail("unknown member \"" + it.key() + "\" (expected one of " + list + ")");
    }
}

bool JsonReader::Bool() const {
    Require(JsonOf(m_Value).is_boolean(), "true or false");
    return JsonOf(m_Value).get<bool>();
}

int64_t JsonReader::Int() const {
    // Checked first because an unsigned number also counts as an integer below, where
    // 9223372036854775808 would not fit int64_t.
    if (JsonOf(m_Value).is_number_unsigned() && JsonOf(m_Value).get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        Fail("expected an integer that fits 64 bits, found " + JsonOf(m_Value).dump());
    if (JsonOf(m_Value).is_number_integer()) return JsonOf(m_Value).get<int64_t>();
    if (JsonOf(m_Value).is_number_float()) {
        const double d = JsonOf(m_Value).get<double>();
        // Accepts whole numbers written as floats, such as 3.0 or 1e3. The bound stays under 2^53,
        // so the double is exact and the cast cannot overflow; 2.5 and 1e20 fall through to the
        // error.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9.0e15) return static_cast<int64_t>(d);
    }
    Expected("an integer");
}

double JsonReader::Double() const {
    Require(JsonOf(m_Value).is_number(), "a number");
    return JsonOf(m_Value).get<double>();
}

float JsonReader::Float() const {
    const double d = Double();
    // Refuses values such as 1e39 instead of letting the cast overflow; the negated form would
    // catch a NaN too.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) Fail("expected a number within the range of a float, found " + JsonOf(m_Value).dump());
    return static_cast<float>(d);
}

std::string JsonReader::String() const {
    Require(JsonOf(m_Value).is_string(), "a string");
    return JsonOf(m_Value).get<std::string>();
}

namespace {
template <int N>
glm::vec<N, float> ReadVector(const JsonReader& r, const char* what) {
    // The length must match exactly. IsArray is tested first because size() fails on other kinds
    // with a less specific message.
    if (!r.IsArray() || r.size() != N) r.Expected(what);
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) v[i] = r.At(static_cast<size_t>(i)).Float();
    return v;
}
}  // namespace

Vector2 JsonReader::AsVector2() const { return ReadVector<2>(*this, "an array of 2 numbers [x, y]"); }
Vector3 JsonReader::AsVector3() const { return ReadVector<3>(*this, "an array of 3 numbers [x, y, z]"); }
Vector4 JsonReader::AsVector4() const { return ReadVector<4>(*this, "an array of 4 numbers [x, y, z, w]"); }

Quaternion JsonReader::AsQuaternion() const {
    if (JsonOf(m_Value).is_object()) {
        OnlyKeys({"euler"});
        return Quaternions::Euler((*this)["euler"].AsVector3());
    }
    // Repeats the length check of AsVector4 so that the message names both accepted forms.
    if (!JsonOf(m_Value).is_array() || JsonOf(m_Value).size() != 4) Expected("a rotation: [x, y, z, w] or {\"euler\": [x, y, z]}");
    const Vector4 v = AsVector4();
    // The file stores w last, but the quaternion's constructor takes it first.
    Quaternion q(v.w, v.x, v.y, v.z);
    const float length = glm::length(q);
    // Guards the division below, which brings the rotation to unit length: [0, 0, 0, 2] becomes w
    // = 1, while all zeros are refused. Very large components can overflow the length to infinity,
    // so that is refused as well.
    if (!(length > 1e-6f) || !std::isfinite(length)) Fail("expected a rotation, found a quaternion of length 0");
    return q / length;
}

Color JsonReader::AsColor() const {
    if (JsonOf(m_Value).is_string()) {
        // FromHex knows neither file nor place, so its invalid_argument is turned into an error
        // that carries both.
        try {
            return Color::FromHex(JsonOf(m_Value).get<std::string>());
        } catch (const std::invalid_argument&) {
            Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + JsonOf(m_Value).get<std::string>() + "\"");
        }
    }
    if (!JsonOf(m_Value).is_array() || (JsonOf(m_Value).size() != 3 && JsonOf(m_Value).size() != 4))
        Expected("a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
    // Alpha is 1 unless a fourth element replaces it: [1, 0, 0] is opaque red. Components are not
    // clamped to 0..1.
    Color c{At(0).Float(), At(1).Float(), At(2).Float(), 1.f};
    if (JsonOf(m_Value).size() == 4) c.a = At(3).Float();
    return c;
}

// The fallback covers a missing or null member only; a member of the wrong kind still fails. The
// three overloads below follow the same rule.
bool JsonReader::Bool(std::string_view key, bool fallback) const {
    auto r = Find(key);
    return r ? r->Bool() : fallback;
}
int64_t JsonReader::Int(std::string_view key, int64_t fallback) const {
    auto r = Find(key);
    return r ? r->Int() : fallback;
}
float JsonReader::Float(std::string_view key, float fallback) const {
    auto r = Find(key);
    return r ? r->Float() : fallback;
}
std::string JsonReader::String(std::string_view key, std::string fallback) const {
    auto r = Find(key);
    return r ? r->String() : std::move(fallback);
}

// Always throws, and getters such as Int() rely on that by ending without a return. The root's
// empty pointer is shown as "/".
void JsonReader::Fail(std::string_view problem) const { throw AssetError(*m_File, m_Pointer.empty() ? "/" : m_Pointer, std::string(problem)); }

void JsonReader::Expected(std::string_view what) const {
    Fail("expected " + std::string(what) + ", found " + KindName(JsonOf(m_Value)));
}

}  // namespace Engine
