// A 2D image on the GPU (and in memory, for the null backend and pixel reads).
// The UI toolkit makes its font atlases and generated sprites with it; materials sample it.
#pragma once

#include "platform/core/Object.h"
#include "platform/math/Color.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture : public Object {
public:
    Texture(int width, int height);                       // RGBA8, transparent black
    ~Texture() override;

    // --- Loading ---------------------------------------------------------------------------
    // PNG, JPEG and BMP through stb_image; throws std::system_error (unreadable) or std::runtime_error
    // (another format, a bad image, or more pixels than maxLoadedPixels(), refused from its header
    // before decoding).
    // The decoded pixels are the texture's own: no second copy is made.
    static std::shared_ptr<Texture> LoadFromFile(const std::string& path);
    static std::shared_ptr<Texture> LoadFromMemory(const uint8_t* data, size_t size, const std::string& nameForErrors);
    static void SetMaxLoadedPixels(int64_t pixels);       // default 8192 × 8192; any thread
    static int64_t maxLoadedPixels();

    // --- Pixels ----------------------------------------------------------------------------
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    void SetPixels(const std::vector<Color32>& pixels);  // row 0 is the bottom row; size must be width*height
    void SetPixels(const uint8_t* rgba, size_t byteCount);
    void Fill(Color32 c);                                // every pixel, in place
    void SetPixel(int x, int y, Color32 c);
    Color32 GetPixel(int x, int y) const;
    std::span<const Color32> pixels() const { return {m_Pixels.get(), m_Count}; }
    void Resize(int width, int height);                  // clears the pixels
    void Apply() { ++m_Version; }                        // after SetPixel calls: upload on next use

    // --- Sampling settings -----------------------------------------------------------------
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;

    // --- For render backends ---------------------------------------------------------------
    uint64_t version() const { return m_Version; }        // bumps with every pixel change
    uint32_t backendHandle = 0;                           // owned by the active backend
    uint64_t uploadedVersion = 0;

private:
    using PixelBuffer = std::unique_ptr<Color32[], void (*)(void*)>;   // malloc'd: ours, or stb_image's
    Texture(int width, int height, PixelBuffer pixels);
    static PixelBuffer Cleared(size_t count);

    int m_Width, m_Height;
    size_t m_Count;                       // m_Width * m_Height
    PixelBuffer m_Pixels;
    uint64_t m_Version = 1;
};

}  // namespace Engine
