// JSON text written as it is built, into a buffer that is kept from one text to the next, so a
// record written per call allocates nothing once the buffer has grown to its longest text. The
// text is what nlohmann::json's dump() writes for the same members in the same order (numbers,
// escapes and, with an indent, its line breaks and spaces alike); invalid UTF-8 in a string
// becomes U+FFFD instead of an error. Members come out in the order they are written: a writer
// that stands in for a sorted document writes them sorted.
//
//   JsonWriter line;                                  // one line, as dump()
//   line.Begin().Key("frame").Int(12).Key("call").String("Init").Key("rect").BeginArray().Int(0).EndArray();
//   log.Append(line.End());                           // {"frame":12,"call":"Init","rect":[0]}\n
//
//   JsonWriter file(4096, 1);                         // one space a level, as dump(1)
//   file.Begin().Key("levels").BeginArray().EndArray();
//   Write(file.End());                                // {\n "levels": []\n}\n
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class JsonWriter {
public:
    static constexpr int kOneLine = -1;       // {"a":1,"b":[2,3]}, as dump()
    static constexpr int kSpacedLine = -2;    // {"a": 1, "b": [2, 3]}, one line for people to read
    // indent: spaces a nesting level (as dump(indent)), or one of the one-line forms.
    explicit JsonWriter(size_t capacity = 1024, int indent = kOneLine) : m_Indent(indent) { m_Text.reserve(capacity); }

    // --- Building ------------------------------------------------------------------------------
    JsonWriter& Reset();                       // a new, empty text; the next value is its top one
    JsonWriter& Begin() { return Reset().BeginObject(); }   // a new text: the outer object opened
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view value);
    JsonWriter& Int(int64_t value);
    JsonWriter& Unsigned(uint64_t value);
    JsonWriter& Number(double value);          // non-finite: null, as dump() writes it
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    JsonWriter& Raw(std::string_view json);    // a value already in JSON (on one line)
    JsonWriter& BeginObject() { return Open('{'); }
    JsonWriter& EndObject() { return Close('}'); }
    JsonWriter& BeginArray() { return Open('['); }
    JsonWriter& EndArray() { return Close(']'); }
    std::string_view End();                    // closes what is open; the text with a newline
    std::string_view text() const { return m_Text; }   // as written so far

private:
    template <class Integer> JsonWriter& Digits(Integer value);
    JsonWriter& Open(char bracket);
    JsonWriter& Close(char bracket);
    void BeforeValue();
    void AfterValue();
    void NewLine(int depth);
    void Escaped(std::string_view text);

    std::string m_Text;
    uint64_t m_HasItem = 0;                    // bit d: the container at depth d holds an item already
    uint64_t m_IsObject = 0;                   // bit d: the container at depth d is an object
    int m_Depth = 0;
    int m_Indent;
    bool m_AfterKey = false;
};

}  // namespace Engine
