#include "platform/core/Md5.h"

#include <openssl/evp.h>

#include <system_error>

namespace Engine {

namespace {
// Fetched once: an implicit fetch on every digest would cost more than the digest of a short text.
const EVP_MD* Md5() {
    static const EVP_MD* md = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
        return fetched ? fetched : EVP_md5();
    }();
    return md;
}
}  // namespace

std::string Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, Md5(), nullptr) != 1)
        throw std::system_error(std::make_error_code(std::errc::not_supported), "MD5: the crypto library has no MD5");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(size * 2u, '0');
    for (unsigned int i = 0; i < size; ++i) {
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace Engine
