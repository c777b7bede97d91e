#include "platform/render/Texture.h"
#include "platform/render/Graphics.h"

#include <stb_image.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace Engine {

Texture::Texture(int width, int height) : Object("Texture"), m_Width(width), m_Height(height) {
    if (width < 0 || height < 0) throw std::invalid_argument("Texture: negative size");
    m_Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32{0, 0, 0, 0});
}

Texture::~Texture() {
    if (backendHandle) Graphics::backend().ReleaseTexture(*this);
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::system_error(errno ? errno : ENOENT, std::generic_category(), "Texture: cannot read \"" + path + "\"");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto t = LoadFromMemory(bytes.data(), bytes.size(), path);
    const auto slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
    t->SetName(std::move(name));
    return t;
}

std::shared_ptr<Texture> Texture::LoadFromMemory(const uint8_t* data, size_t size, const std::string& nameForErrors) {
    int w = 0, h = 0, channels = 0;
    if (size > static_cast<size_t>(INT32_MAX)) throw std::runtime_error("Texture: \"" + nameForErrors + "\" is too large");
    // stb reads top row first; our rows go bottom to top, as GL samples them.
    stbi_set_flip_vertically_on_load_thread(1);
    uint8_t* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    stbi_set_flip_vertically_on_load_thread(0);
    if (!rgba)
        throw std::runtime_error("Texture: \"" + nameForErrors + "\" is not a readable image (" +
                                 (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")");
    auto t = std::make_shared<Texture>(w, h);
    t->SetPixels(rgba, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(rgba);
    return t;
}

void Texture::SetPixels(const std::vector<Color32>& pixels) {
    if (pixels.size() != m_Pixels.size())
        throw std::invalid_argument("Texture: " + std::to_string(pixels.size()) + " pixels for a " + std::to_string(m_Width) +
                                    "x" + std::to_string(m_Height) + " texture");
    m_Pixels = pixels;
    Apply();
}

void Texture::SetPixels(const uint8_t* rgba, size_t byteCount) {
    if (byteCount != m_Pixels.size() * 4)
        throw std::invalid_argument("Texture: " + std::to_string(byteCount) + " bytes for a " + std::to_string(m_Width) +
                                    "x" + std::to_string(m_Height) + " RGBA texture");
    if (byteCount) std::memcpy(m_Pixels.data(), rgba, byteCount);
    Apply();
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        throw std::out_of_range("Texture: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside " +
                                std::to_string(m_Width) + "x" + std::to_string(m_Height));
    m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)] = c;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        throw std::out_of_range("Texture: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside " +
                                std::to_string(m_Width) + "x" + std::to_string(m_Height));
    return m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
}

void Texture::Resize(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("Texture: negative size");
    m_Width = width;
    m_Height = height;
    m_Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32{0, 0, 0, 0});
    Apply();
}

}  // namespace Engine
