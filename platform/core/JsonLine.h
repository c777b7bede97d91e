// One line of JSON written into a buffer that is kept from line to line, so a record written per
// call allocates nothing once the buffer has grown to its longest line. The text is what
// nlohmann::json's dump() writes for the same members in the same order (numbers and escapes
// alike); invalid UTF-8 in a string becomes U+FFFD instead of an error.
//
//   line.Begin().Key("frame").Int(12).Key("call").String("Init").Key("rect").BeginArray().Int(0).EndArray();
//   log.Append(line.End());   // {"frame":12,"call":"Init","rect":[0]}\n
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class JsonLine {
public:
    explicit JsonLine(size_t capacity = 1024) { m_Text.reserve(capacity); }

    // --- Building ------------------------------------------------------------------------------
    JsonLine& Begin();                       // a new line: the outer object opened
    JsonLine& Key(std::string_view key);
    JsonLine& String(std::string_view value);
    JsonLine& Int(int64_t value);
    JsonLine& Number(double value);          // non-finite: null, as dump() writes it
    JsonLine& Bool(bool value);
    JsonLine& Null();
    JsonLine& Raw(std::string_view json);    // a value already in JSON
    JsonLine& BeginObject() { return Open('{'); }
    JsonLine& EndObject() { return Close('}'); }
    JsonLine& BeginArray() { return Open('['); }
    JsonLine& EndArray() { return Close(']'); }
    std::string_view End();                  // closes the outer object; the line with its newline

private:
    JsonLine& Open(char bracket);
    JsonLine& Close(char bracket);
    void BeforeValue();
    void AfterValue();
    void Escaped(std::string_view text);

    std::string m_Text;
    uint64_t m_HasItem = 0;                  // bit d: the container at depth d holds an item already
    int m_Depth = 0;
    bool m_AfterKey = false;
};

}  // namespace Engine
