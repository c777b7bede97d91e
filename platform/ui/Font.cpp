/*
 * Turns characters into glyphs in the shared UI atlas, with metrics and kerning in pixels.
 * GetGlyph looks in this face's cache first, then draws from this face, then hands the character
 * to a fallback face, which caches the glyph itself. OwnGlyph does the drawing and is where
 * entries join the cache. Fallback files load at the first character this face lacks, so asking
 * for a glyph can read a file. Public calls that take a size clamp it before it reaches a scale or
 * a cache key.
 */
#include "platform/ui/Font.h"
#include "platform/core/File.h"
#include "platform/core/Log.h"
#include "platform/ui/FontFetch.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/detail/UIAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace Engine {

namespace {
constexpr int kMaxPixelSize = 300;
int ClampSize(int px) { return std::clamp(px, 1, kMaxPixelSize); }
// Size in the high half, character in the low half, so no two pairs collide: 'A' (65) at 16 px is
// 16 * 2^32 + 65.
uint64_t Key(char32_t c, int px) { return (static_cast<uint64_t>(px) << 32) | static_cast<uint64_t>(c); }
}  // namespace

Font::Font(std::vector<unsigned char> data, int faceIndex, std::string name)
    : Object(std::move(name)), m_Data(std::move(data)), m_Info(std::make_unique<stbtt_fontinfo>()) {
    // stb_truetype keeps a pointer into m_Data instead of copying it, so the bytes must stay
    // unchanged as long as m_Info is used. Empty data gets offset -1 and takes the throw below
    // without being read.
    const int offset = m_Data.empty() ? -1 : stbtt_GetFontOffsetForIndex(m_Data.data(), faceIndex);
    if (offset < 0 || !stbtt_InitFont(m_Info.get(), m_Data.data(), offset))
        throw std::runtime_error("Font: \"" + this->name() + "\" is not a TrueType font or has no face " + std::to_string(faceIndex));
}

// Defined here because the header only forward-declares stbtt_fontinfo, and unique_ptr needs the
// full type to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    std::optional<std::vector<unsigned char>> bytes = File::Read(path);
    if (!bytes) throw std::system_error(errno ? errno : ENOENT, std::generic_category(), "Font: cannot read \"" + path + "\"");
    // The object's name is the file name without its last extension: "fonts/DejaVuSans-Bold.ttf"
    // gives "DejaVuSans-Bold".
    const auto slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
    return std::make_shared<Font>(std::move(*bytes), faceIndex, std::move(name));
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static bool reported = false;
    // Once loaded, the same font is returned for good; later changes to the library's file names
    // or folders do not reach it.
    if (font) return font;
    const std::string primary = FontLibrary::Find(FontLibrary::defaultFontFile());
    const std::string fallback = FontLibrary::Find(FontLibrary::fallbackFontFile());
    try {
        if (!primary.empty()) {
            font = Load(primary);
            // Not installed: looked for again when a text first needs it (where the platform fetches it).
            font->AddFallbackFile(fallback);
        } else if (!fallback.empty()) {
            font = Load(fallback);
        }
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
        font.reset();
    }
    // While there is no font, each call searches again, so a folder added later can still help;
    // the flag limits only this message.
    if (!font && !reported) {
        std::string where;
        for (const auto& p : FontLibrary::searchPaths()) where += (where.empty() ? "" : ", ") + p;
        Debug::LogError("Font: neither " + FontLibrary::defaultFontFile() + " nor " + FontLibrary::fallbackFontFile() +
                        " was found in " + where + "; text is not drawn");
        reported = true;
    }
    return font;
}

void Font::AddFallback(std::shared_ptr<Font> font) {
    // Marked as tried because it is already loaded, so FallbackFor never goes to its empty path.
    if (font && font.get() != this) m_Fallbacks.push_back({std::move(font), {}, 0, true});
}

void Font::AddFallbackFile(std::string path, int faceIndex) { m_Fallbacks.push_back({nullptr, std::move(path), faceIndex, false}); }

int Font::GlyphIndex(char32_t c) const { return stbtt_FindGlyphIndex(m_Info.get(), static_cast<int>(c)); }

// Asks the fallbacks in the order added and tests only each one's own face, not its fallbacks, so
// two fonts may name each other without endless recursion.
Font* Font::FallbackFor(char32_t c) {
    for (Fallback& f : m_Fallbacks) {
        if (!f.tried && f.path.empty()) {   // the fallback face, not found at start
            const std::string& name = FontLibrary::fallbackFontFile();
            if (FontFetch::Pending(name)) continue;   // on its way: the next glyph that needs it asks again
            f.path = FontLibrary::Find(name);
            if (f.path.empty() && FontFetch::Start(name)) continue;
            if (f.path.empty()) f.tried = true;      // not to be had
        }
        if (!f.tried) {
            // Set before loading, so a file that fails is logged once and then passed over.
            f.tried = true;
            try {
                f.font = Load(f.path, f.faceIndex);
            } catch (const std::exception& e) {
                Debug::LogError(e.what());
            }
        }
        if (f.font && f.font->GlyphIndex(c) != 0) return f.font.get();
    }
    return nullptr;
}

bool Font::HasCharacter(char32_t c) { return GlyphIndex(c) != 0 || FallbackFor(c) != nullptr; }

// Font units to pixels: with 2048 units per em, 16 px gives 1/128, and an advance of 1024 units
// becomes 8 pixels.
float Font::Scale(int px) const { return stbtt_ScaleForMappingEmToPixels(m_Info.get(), static_cast<float>(px)); }

Font::Metrics Font::GetMetrics(int px) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(m_Info.get(), &ascent, &descent, &gap);
    const float s = Scale(ClampSize(px));
    return {static_cast<float>(ascent) * s, static_cast<float>(descent) * s, static_cast<float>(gap) * s};
}

float Font::Kerning(const Glyph& a, const Glyph& b, int px) const {
    // Glyph indices mean something only within their own face, so a pair from two faces gets no
    // kerning. The scale below is also that face's, which may be a fallback's.
    if (!a.face || a.face != b.face) return 0.f;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(a.face->m_Info.get(), a.index, b.index)) * a.face->Scale(ClampSize(px));
}

const Font::Glyph& Font::GetGlyph(char32_t c, int px) {
    px = ClampSize(px);
    if (auto it = m_Glyphs.find(Key(c, px)); it != m_Glyphs.end()) return it->second;
    if (c < 128) PrepareAscii(px);
    // Looked up again because the batch covers 32 to 126 only; control characters and 127 go on to
    // the steps below.
    if (auto it = m_Glyphs.find(Key(c, px)); it != m_Glyphs.end()) return it->second;
    if (const int index = GlyphIndex(c); index != 0) return OwnGlyph(c, index, px);
    if (Font* other = FallbackFor(c)) return other->GetGlyph(c, px);
    return OwnGlyph(c, 0, px);   // the missing-glyph box of this face
}

void Font::PrepareAscii(int px) {
    // A failed insert means this size has had its batch.
    if (!m_PreparedSizes.insert(px).second) return;
    for (char32_t c = 32; c < 127; ++c)
        if (!m_Glyphs.count(Key(c, px))) OwnGlyph(c, GlyphIndex(c), px);
}

const Font::Glyph& Font::OwnGlyph(char32_t c, int index, int px) {
    const float s = Scale(px);
    Glyph g;
    g.face = this;
    g.index = index;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(m_Info.get(), index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * s;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(m_Info.get(), index, s, s, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A space has an empty box: it takes no atlas cell and keeps a null texture, but still has its
    // advance.
    if (w > 0 && h > 0) {
        std::vector<unsigned char> coverage(static_cast<size_t>(w) * static_cast<size_t>(h));
        stbtt_MakeGlyphBitmap(m_Info.get(), coverage.data(), w, h, w, s, s, index);
        const detail::AtlasCell cell = detail::UIAtlas::Shared().Allocate(w, h);
        detail::UIAtlas::WriteCoverage(cell, coverage.data(), w);
        const float page = static_cast<float>(detail::UIAtlas::kPageSize);
        g.texture = cell.page;
        g.uvMin = Vector2(static_cast<float>(cell.x), static_cast<float>(cell.y)) / page;
        g.uvMax = Vector2(static_cast<float>(cell.x + w), static_cast<float>(cell.y + h)) / page;
        // stb's box has y pointing down, so its bottom edge y1 is negated: y0 = -12 and y1 = 3
        // give a height of 15 and an offset of -3, three pixels below the baseline.
        g.offset = {static_cast<float>(x0), static_cast<float>(-y1)};
        g.size = {static_cast<float>(w), static_cast<float>(h)};
    }
    return m_Glyphs.emplace(Key(c, px), g).first->second;
}

}  // namespace Engine
