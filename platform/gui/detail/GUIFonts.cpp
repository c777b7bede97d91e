/*
 * Drawing only records what the atlas lacks, and the work of baking it waits for the gap between
 * passes. FontFor and NoteGlyphs add to the wanted sizes and extra glyphs and set m_Dirty;
 * RebuildIfNeeded then runs Bake, which replaces the whole atlas and marks the GPU texture stale.
 * A pointer from FontFor therefore holds only until the next bake. Init bakes at once, so an ImGui
 * context must be current before it is called.
 */
#include "platform/gui/detail/GUIFonts.h"

#include "platform/core/File.h"
#include "platform/core/Log.h"
#include "platform/ui/FontLibrary.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui_internal.h>   // ImTextCharFromUtf8

#include <algorithm>
#include <cmath>

namespace Engine::detail {

namespace {
// Latin, Greek and Cyrillic, general punctuation, arrows and a few symbols: the default face.
const ImWchar kBaseRanges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F,
                               0x2190, 0x21FF, 0x2500, 0x257F, 0x25A0, 0x25FF, 0};

bool InBase(ImWchar c) {
    // Ranges are inclusive pairs and the list ends at a zero start, so no range may begin at 0.
    // U+0300 lies between 0x024F and 0x0370 and gives false.
    for (int i = 0; kBaseRanges[i]; i += 2)
        if (c >= kBaseRanges[i] && c <= kBaseRanges[i + 1]) return true;
    return false;
}

std::vector<unsigned char> ReadFile(const std::string& path) {
    if (path.empty()) return {};
    return File::Read(path).value_or(std::vector<unsigned char>());
}
}  // namespace

void GUIFonts::Init() {
    m_Face = ReadFile(FontLibrary::Find(FontLibrary::defaultFontFile()));
    m_Fallback.clear();
    m_FallbackRead = false;
    if (m_Face.empty())
        Debug::LogWarning("The immediate-mode GUI found no " + FontLibrary::defaultFontFile() +
                          " in the font search list; it uses its built-in font.");
    m_Sizes.clear();
    m_Fonts.clear();
    m_WantedSizes = {16};
    m_ExtraGlyphs.clear();
    Bake();
}

void GUIFonts::Release() {
    m_Face.clear();
    m_Fallback.clear();
    m_FallbackRead = false;
    m_Sizes.clear();
    m_Fonts.clear();
    m_WantedSizes.clear();
    m_ExtraGlyphs.clear();
    m_Dirty = m_TextureStale = false;
}

// Sizes are clamped to 4..400. With 16 and 24 baked, a request for 20 is equally far from both;
// the strict comparison keeps the first, 16, and 20 is queued for the next bake.
ImFont* GUIFonts::FontFor(int size, int defaultSize) {
    if (size <= 0) size = defaultSize;
    size = std::clamp(size, 4, 400);
    ImFont* nearest = nullptr;
    int best = 1 << 30;
    for (size_t i = 0; i < m_Sizes.size(); ++i) {
        if (m_Sizes[i] == size) return m_Fonts[i];
        if (std::abs(m_Sizes[i] - size) < best) { best = std::abs(m_Sizes[i] - size); nearest = m_Fonts[i]; }
    }
    // The same missing size is asked for on every draw until the bake, so it is queued only once.
    if (std::find(m_WantedSizes.begin(), m_WantedSizes.end(), size) == m_WantedSizes.end()) {
        m_WantedSizes.push_back(size);
        m_Dirty = true;
    }
    return nearest;
}

void GUIFonts::NoteGlyphs(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) continue;
        unsigned int c = 0;
        const char* end = utf8.data() + utf8.size();
        const int length = ImTextCharFromUtf8(&c, utf8.data() + i, end);
        // The loop's ++i supplies the last byte of the step: a three-byte character at 5 moves i
        // to 7, then 8. Taking at least 1 guarantees progress.
        i += static_cast<size_t>(std::max(length, 1)) - 1;
        // The range check must come first, because the cast to a 16-bit ImWchar would turn a
        // larger code point into a different character.
        if (c > 0xFFFF || InBase(static_cast<ImWchar>(c))) continue;
        const auto glyph = static_cast<ImWchar>(c);
        const auto at = std::lower_bound(m_ExtraGlyphs.begin(), m_ExtraGlyphs.end(), glyph);
        if (at != m_ExtraGlyphs.end() && *at == glyph) continue;
        // Glyphs stay listed even if no face has them; otherwise each draw would trigger another
        // bake.
        m_ExtraGlyphs.insert(at, glyph);
        m_Dirty = true;
    }
}

void GUIFonts::RebuildIfNeeded(bool uploadTexture) {
    if (m_Dirty) Bake();
    if (uploadTexture && m_TextureStale) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    m_TextureStale = false;
}

void GUIFonts::Bake() {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    m_Sizes.clear();
    m_Fonts.clear();
    std::sort(m_WantedSizes.begin(), m_WantedSizes.end());
    m_ExtraRanges.clear();
    for (ImWchar c : m_ExtraGlyphs) {
        m_ExtraRanges.push_back(c);
        m_ExtraRanges.push_back(c);
    }
    // AddFontFromMemoryTTF keeps the pointer to the ranges until Build, which is why they live in
    // a member and not in a local.
    m_ExtraRanges.push_back(0);
    if (!m_ExtraGlyphs.empty() && !m_FallbackRead) {   // a large file most runs never need
        m_Fallback = ReadFile(FontLibrary::Find(FontLibrary::fallbackFontFile()));
        // Set even when the read gave nothing, so a missing file is not searched for again at
        // every bake.
        m_FallbackRead = true;
    }
    for (int size : m_WantedSizes) {
        ImFont* font = nullptr;
        ImFontConfig config;
        config.OversampleH = 2;
        // The bytes belong to m_Face and serve every size, so the atlas must not free them.
        config.FontDataOwnedByAtlas = false;
        if (!m_Face.empty()) {
            font = atlas->AddFontFromMemoryTTF(m_Face.data(), static_cast<int>(m_Face.size()),
                                               static_cast<float>(size), &config, kBaseRanges);
        } else {
            config.SizePixels = static_cast<float>(size);
            font = atlas->AddFontDefault(&config);
        }
        if (!m_Fallback.empty() && !m_ExtraGlyphs.empty()) {
            ImFontConfig merge;
            // Merge mode adds the glyphs to the font added just before, so this call must directly
            // follow that size's main face.
            merge.MergeMode = true;
            merge.OversampleH = 1;
            merge.FontNo = 0;          // the collection's first face: WenQuanYi Micro Hei
            merge.FontDataOwnedByAtlas = false;
            atlas->AddFontFromMemoryTTF(m_Fallback.data(), static_cast<int>(m_Fallback.size()),
                                        static_cast<float>(size), &merge, m_ExtraRanges.Data);
        }
        m_Sizes.push_back(size);
        m_Fonts.push_back(font);
    }
    atlas->Build();
    m_Dirty = false;
    m_TextureStale = true;
}

}  // namespace Engine::detail
