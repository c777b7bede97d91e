/*
 * Nothing is ever fetched here, so callers never wait for a font file.
 */
#include "platform/ui/FontFetch.h"

namespace Engine::FontFetch {

bool Pending(std::string_view) { return false; }
bool Start(std::string_view) { return false; }

}  // namespace Engine::FontFetch
