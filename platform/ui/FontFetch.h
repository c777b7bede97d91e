// Font files a platform brings when a text first needs them. The desktop's fonts are installed,
// so nothing comes; the page leaves its large fallback face (CJK) out of its first download and
// fetches it from its own origin into the file system the first time a glyph needs it.
#pragma once

#include <string_view>

namespace Engine::FontFetch {

bool Pending(std::string_view fileName);   // asked for and not there yet: look again later
bool Start(std::string_view fileName);     // asks for it once; false when it will not come

}  // namespace Engine::FontFetch
