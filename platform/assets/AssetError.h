// The error of a malformed asset file: which file, where in it, and what was expected there.
// Loaders throw it; Resources turns it into one log line and loads nothing.
#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

class AssetError : public std::runtime_error {
public:
    // where: a JSON pointer ("/components/1/fields/speed") or "line L, column C"; may be empty.
    AssetError(std::string file, std::string where, std::string problem);

    const std::string& file() const { return m_File; }
    const std::string& where() const { return m_Where; }
    const std::string& problem() const { return m_Problem; }

private:
    std::string m_File, m_Where, m_Problem;
};

}  // namespace Engine
