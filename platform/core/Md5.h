// MD5 of a text as 32 lower-case hex digits (OpenSSL underneath). Throws std::system_error if the
// crypto library offers no MD5.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

std::string Md5Hex(std::string_view bytes);

}  // namespace Engine
