/*
 * Builds the exception for a malformed asset file, joining its three parts into one message.
 */
#include "platform/assets/AssetError.h"

namespace Engine {

namespace {
std::string Compose(const std::string& file, const std::string& where, const std::string& problem) {
    std::string text = file;
    // "a.json", "/x" and "bad" give "a.json at /x: bad"; without a file the text starts with "at".
    if (!where.empty()) text += (text.empty() ? "at " : " at ") + where;
    return text.empty() ? problem : text + ": " + problem;
}
}  // namespace

// The base is initialised first, so Compose reads the strings before they are moved into the
// members.
AssetError::AssetError(std::string file, std::string where, std::string problem)
    : std::runtime_error(Compose(file, where, problem)), m_File(std::move(file)), m_Where(std::move(where)), m_Problem(std::move(problem)) {}

}  // namespace Engine
