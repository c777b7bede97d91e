/*
 * Turns a set of program binaries into one byte string and back, without touching the disk or GL.
 * Serialize appends the fields in order and closes with a digest of them; Parse walks the same
 * order with Reader and gives up at the first field that does not fit. Both apply the same limits
 * to key, program count and binary size, so a change to the layout has to be made on both sides.
 */
#include "platform/render/gl/GLProgramCacheFile.h"
#include "platform/core/Md5.h"

#include <stdexcept>

namespace Engine::GLProgramCacheFile {

namespace {

// Layout: magic, key (length + bytes), program count, per program its format and binary (length +
// bytes), then the MD5 of everything before it as 32 hex digits. Numbers are 32-bit little-endian.
constexpr std::string_view kMagic = "BHGLPRG1";
// MD5 has 16 bytes, each written as two hex digits.
constexpr size_t kChecksumBytes = 32;

// Lowest byte first, whatever the machine's own order: 258 becomes 02 01 00 00. Only the low 32
// bits are kept, so callers check sizes against the limits beforehand.
void PutU32(std::string& out, size_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads forward through the file; every read checks what is left first.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_Bytes(bytes) {}
    bool U32(uint32_t& v) {
        // m_At never passes the end, so the subtraction cannot wrap; m_At + 4 > size could for
        // huge values.
        if (m_Bytes.size() - m_At < 4) return false;
        v = 0;
        // Through unsigned char first, as a negative char would spread its sign over the upper
        // bits.
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(m_Bytes[m_At + static_cast<size_t>(i)])) << (8 * i);
        m_At += 4;
        return true;
    }
    bool Bytes(size_t n, std::string_view& out) {
        if (m_Bytes.size() - m_At < n) return false;
        out = m_Bytes.substr(m_At, n);
        m_At += n;
        return true;
    }
    // The limit is tested before the bytes are taken. After a failure the position may already be
    // past the length, so the reader is not to be used further.
    bool Sized(size_t limit, std::string_view& out) {
        uint32_t n = 0;
        return U32(n) && n <= limit && Bytes(n, out);
    }
    size_t at() const { return m_At; }

private:
    std::string_view m_Bytes;
    size_t m_At = 0;
};

}  // namespace

std::optional<std::vector<Binary>> Parse(std::string_view file, std::string_view key, size_t programs) {
    if (file.size() > kMaxFileBytes) return std::nullopt;
    Reader in(file);
    std::string_view magic, fileKey;
    uint32_t count = 0;
    // The count is checked before the vector below is sized by it.
    if (!in.Bytes(kMagic.size(), magic) || magic != kMagic || !in.Sized(kMaxKeyBytes, fileKey) || fileKey != key || !in.U32(count) ||
        count != programs || count > kMaxPrograms)
        return std::nullopt;
    std::vector<Binary> binaries(count);
    for (Binary& b : binaries) {
        std::string_view bytes;
        if (!in.U32(b.format) || !in.Sized(kMaxBinaryBytes, bytes)) return std::nullopt;
        // Copied, since the view points into `file`, which the result may outlive.
        b.bytes.assign(bytes.begin(), bytes.end());
    }
    const size_t body = in.at();
    std::string_view checksum;
    // The checksum must end the file exactly; extra bytes after it are refused too.
    if (!in.Bytes(kChecksumBytes, checksum) || in.at() != file.size()) return std::nullopt;
    try {
        if (Md5Hex(file.substr(0, body)) != checksum) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;   // no MD5 here: nothing can be trusted
    }
    return binaries;
}

// A key of 3 bytes and one binary of 5 give 8 + 4 + 3 + 4 + 4 + 4 + 5 = 32 bytes, and 64 with the
// checksum.
std::string Serialize(std::string_view key, const std::vector<Binary>& binaries) {
    if (key.size() > kMaxKeyBytes || binaries.size() > kMaxPrograms) throw std::invalid_argument("GL program cache: key or program count too large");
    std::string out(kMagic);
    PutU32(out, key.size());
    out.append(key);
    PutU32(out, binaries.size());
    for (const Binary& b : binaries) {
        if (b.bytes.size() > kMaxBinaryBytes) throw std::invalid_argument("GL program cache: binary too large");
        PutU32(out, b.format);
        PutU32(out, b.bytes.size());
        out.append(reinterpret_cast<const char*>(b.bytes.data()), b.bytes.size());
    }
    out += Md5Hex(out);
    return out;
}

}  // namespace Engine::GLProgramCacheFile
