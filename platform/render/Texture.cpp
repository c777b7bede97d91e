/*
 * Keeps an image's RGBA pixels in memory, bottom row first, and counts their changes so a backend
 * can tell when its GPU copy is stale. Loading runs from file bytes through a signature check, a
 * header size check and the decoder, whose buffer then becomes the texture's storage without a
 * copy. Blank textures and Resize take zeroed memory from calloc instead, so the buffer carries
 * the function that frees it. Bulk writes bump the version themselves, while SetPixel leaves that
 * to a later Apply call by the caller.
 */
#include "platform/render/Texture.h"
#include "platform/core/File.h"
#include "platform/render/Graphics.h"

#include <algorithm>
#include <stb_image.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace Engine {

namespace {
// Atomic because any thread may set the limit while another is loading.
std::atomic<int64_t> g_MaxLoadedPixels{int64_t{8192} * 8192};

// The size test comes first, so memcmp never reads past the end of a short input.
bool StartsWith(const uint8_t* data, size_t size, std::string_view magic) {
    return size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0;
}

// Whether every PNG chunk's length fits in the bytes that follow it. stb_image sizes its buffers from
// the lengths before reading the data, so 70 bytes could make it ask for gigabytes.
bool PngChunksFit(const uint8_t* data, size_t size) {
    // Starts after the 8-byte signature and hops from chunk to chunk: a first chunk with 13 data
    // bytes moves at from 8 to 8 + 12 + 13 = 33. Since length is checked against what remains, at
    // never passes size and the subtractions cannot wrap.
    for (size_t at = 8; at < size;) {
        if (size - at < 12) return false;   // length, type, CRC
        const size_t length = size_t{data[at]} << 24 | size_t{data[at + 1]} << 16 | size_t{data[at + 2]} << 8 | data[at + 3];
        if (length > size - at - 12) return false;
        at += 12 + length;
    }
    return true;
}

// Only the formats the game ships (PNG, JPEG, BMP) reach the decoder; checked formats only.
const char* Refusal(const uint8_t* data, size_t size) {
    // Returns nullptr for data that may go on to the decoder, otherwise the reason for the error
    // text.
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n")) return PngChunksFit(data, size) ? nullptr : "a chunk runs past the end of the file";
    if (StartsWith(data, size, "\xff\xd8\xff") || StartsWith(data, size, "BM")) return nullptr;
    return "not a PNG, JPEG or BMP image";
}

// Rejects negative sizes before the cast, which would turn them into huge counts, and multiplies
// as size_t rather than int.
size_t PixelCount(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("Texture: negative size");
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}
}  // namespace

Texture::PixelBuffer Texture::Cleared(size_t count) {
    PixelBuffer buffer(static_cast<Color32*>(std::calloc(count, sizeof(Color32))), std::free);   // transparent black
    // calloc may return null for a count of 0, so null is a failure only when pixels were asked
    // for.
    if (!buffer && count) throw std::bad_alloc();
    return buffer;
}

Texture::Texture(int width, int height) : Texture(width, height, Cleared(PixelCount(width, height))) {}

Texture::Texture(int width, int height, PixelBuffer pixels)
    : Object("Texture"), m_Width(width), m_Height(height), m_Count(PixelCount(width, height)), m_Pixels(std::move(pixels)) {}

void Texture::SetMaxLoadedPixels(int64_t pixels) { g_MaxLoadedPixels = pixels; }
int64_t Texture::maxLoadedPixels() { return g_MaxLoadedPixels; }

Texture::~Texture() {
    // A zero handle means no backend holds this texture, so the backend is not touched at all.
    if (backendHandle) Graphics::backend().ReleaseTexture(*this);
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::string& path) {
    const std::optional<std::vector<unsigned char>> bytes = File::Read(path);
    // Falls back to ENOENT when errno is 0, because code 0 would describe the failure as success.
    if (!bytes) throw std::system_error(errno ? errno : ENOENT, std::generic_category(), "Texture: cannot read \"" + path + "\"");
    auto t = LoadFromMemory(bytes->data(), bytes->size(), path);
    // Names the texture after the file without folder or last extension: "ui/icon.big.png" becomes
    // "icon.big".
    const auto slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
    t->SetName(std::move(name));
    return t;
}

std::shared_ptr<Texture> Texture::LoadFromMemory(const uint8_t* data, size_t size, const std::string& nameForErrors) {
    int w = 0, h = 0, channels = 0;
    // stb_image takes the length as an int, so a larger size would not survive the casts below.
    if (size > static_cast<size_t>(INT32_MAX)) throw std::runtime_error("Texture: \"" + nameForErrors + "\" is too large");
    const auto unreadable = [&] {
        return std::runtime_error("Texture: \"" + nameForErrors + "\" is not a readable image (" +
                                  (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")");
    };
    if (const char* why = Refusal(data, size))
        throw std::runtime_error("Texture: \"" + nameForErrors + "\" is not a readable image (" + why + ")");
    // The header's size is checked before any pixel is decoded: a few bytes may claim gigabytes.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) throw unreadable();
    // stb_image gives a BMP stored top down a negative height here.
    const int64_t wide = std::llabs(w), tall = std::llabs(h), limit = maxLoadedPixels();
    // Both sides are 64-bit, so two int dimensions cannot overflow the product. With the default
    // limit 8192 x 8192 passes and 8192 x 8193 is refused.
    if (wide * tall > limit)
        throw std::runtime_error("Texture: \"" + nameForErrors + "\" is " + std::to_string(wide) + " x " + std::to_string(tall) +
                                 " pixels, more than the " + std::to_string(limit) + " an image may have");
    // stb reads top row first; our rows go bottom to top, as GL samples them.
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 asks for RGBA whatever the file stores, which matches Color32. The flip flag is
    // cleared right after, before the failure check, so later stb_image loads on this thread are
    // not flipped on either path.
    uint8_t* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    stbi_set_flip_vertically_on_load_thread(0);
    if (!rgba) throw unreadable();
    // Owned from here on, so the pixels are freed even if creating the Texture throws.
    PixelBuffer decoded(reinterpret_cast<Color32*>(rgba), stbi_image_free);
    return std::shared_ptr<Texture>(new Texture(w, h, std::move(decoded)));
}

void Texture::SetPixels(const std::vector<Color32>& pixels) {
    if (pixels.size() != m_Count)
        throw std::invalid_argument("Texture: " + std::to_string(pixels.size()) + " pixels for a " + std::to_string(m_Width) +
                                    "x" + std::to_string(m_Height) + " texture");
    std::copy(pixels.begin(), pixels.end(), m_Pixels.get());
    Apply();
}

void Texture::SetPixels(const uint8_t* rgba, size_t byteCount) {
    if (byteCount != m_Count * 4)
        throw std::invalid_argument("Texture: " + std::to_string(byteCount) + " bytes for a " + std::to_string(m_Width) +
                                    "x" + std::to_string(m_Height) + " RGBA texture");
    // An empty texture may have a null buffer, which memcpy must not be given even for 0 bytes.
    if (byteCount) std::memcpy(m_Pixels.get(), rgba, byteCount);
    Apply();
}

void Texture::Fill(Color32 c) {
    std::fill(m_Pixels.get(), m_Pixels.get() + m_Count, c);
    Apply();
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        throw std::out_of_range("Texture: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside " +
                                std::to_string(m_Width) + "x" + std::to_string(m_Height));
    // Rows follow one another from the bottom: in a texture 4 wide, (1, 2) is index 2 * 4 + 1 = 9.
    // The version stays as it is, so many pixels can be set for one upload.
    m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)] = c;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        throw std::out_of_range("Texture: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside " +
                                std::to_string(m_Width) + "x" + std::to_string(m_Height));
    return m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
}

void Texture::Resize(int width, int height) {
    // A bad size or failed allocation throws here, before any member changes, so the texture keeps
    // its old pixels and size. The assignment also replaces the free function, as the old buffer
    // may be stb_image's.
    m_Pixels = Cleared(PixelCount(width, height));
    m_Count = PixelCount(width, height);
    m_Width = width;
    m_Height = height;
    Apply();
}

}  // namespace Engine
