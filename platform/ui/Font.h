// A TrueType face (stb_truetype) with its fallbacks, and the glyphs drawn from it: each glyph is
// rasterized once per pixel size into the shared UI atlas on first use (the printable ASCII set
// of a size all at once), then reused by every text of that font and size.
#pragma once

#include "platform/core/Object.h"
#include "platform/math/Vector.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct stbtt_fontinfo;

namespace Engine {

class Texture;

class Font : public Object {
public:
    struct Glyph {
        const Texture* texture = nullptr;   // nullptr: nothing to draw (a space)
        Vector2 uvMin{0.f}, uvMax{0.f};
        Vector2 offset{0.f};                // bitmap's lower-left from the pen on the baseline (pixels, y up)
        Vector2 size{0.f};                  // bitmap size (pixels)
        float advance = 0.f;                // pen advance (pixels)
        const Font* face = nullptr;         // the face that drew it (kerning pairs stay within one face)
        int index = 0;                      // glyph index in that face; 0 is the face's missing-glyph box
    };
    struct Metrics {
        float ascent = 0.f, descent = 0.f, lineGap = 0.f;   // pixels; descent is negative
        float lineHeight() const { return ascent - descent + lineGap; }
    };

    // --- Loading ---------------------------------------------------------------------------
    // faceIndex picks the face of a collection (.ttc). Throws std::system_error if the file cannot
    // be read and std::runtime_error if it is not a font or has no such face.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
    Font(std::vector<unsigned char> data, int faceIndex, std::string name);
    ~Font() override;
    // DejaVu Sans Bold with WenQuanYi Micro Hei behind it (FontLibrary names and finds them);
    // nullptr, with one error line, if neither can be found.
    static std::shared_ptr<Font> Default();

    // --- Fallbacks ---------------------------------------------------------------------------
    void AddFallback(std::shared_ptr<Font> font);
    void AddFallbackFile(std::string path, int faceIndex = 0);   // loaded when first needed
    bool HasCharacter(char32_t c);                               // here or in a fallback

    // --- Glyphs and metrics at a pixel size (em size in pixels, 1..300) -----------------------
    const Glyph& GetGlyph(char32_t c, int pixelSize);            // from the first face that has it
    Metrics GetMetrics(int pixelSize) const;
    float Kerning(const Glyph& left, const Glyph& right, int pixelSize) const;
    size_t rasterizedGlyphCount() const { return m_Glyphs.size(); }   // of this face, all sizes

private:
    struct Fallback {
        std::shared_ptr<Font> font;
        std::string path;
        int faceIndex = 0;
        bool tried = false;
    };
    int GlyphIndex(char32_t c) const;
    const Glyph& OwnGlyph(char32_t c, int glyphIndex, int pixelSize);
    void PrepareAscii(int pixelSize);
    Font* FallbackFor(char32_t c);
    float Scale(int pixelSize) const;

    std::vector<unsigned char> m_Data;
    std::unique_ptr<stbtt_fontinfo> m_Info;
    std::vector<Fallback> m_Fallbacks;
    std::unordered_map<uint64_t, Glyph> m_Glyphs;   // (pixel size << 32 | character); nodes keep their address
    std::unordered_set<int> m_PreparedSizes;
};

}  // namespace Engine
