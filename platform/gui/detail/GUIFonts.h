// The GUI's glyph atlas: the default face at every size a pass has asked for, with the Chinese
// fallback face merged in for the glyphs that texts drawn so far have used. A size or a glyph
// seen for the first time is drawn with what the atlas has and baked before the next pass, so a
// steady frame neither bakes nor allocates.
#pragma once

#include <imgui.h>

#include <string_view>
#include <vector>

namespace Engine::detail {

class GUIFonts {
public:
    void Init();                                   // finds the faces and bakes the default size
    void Release();

    ImFont* FontFor(int size, int defaultSize);    // the baked size, else the nearest (baked later)
    void NoteGlyphs(std::string_view utf8);        // glyphs outside the default face's ranges
    void MarkTextureStale() { m_TextureStale = true; }
    void RebuildIfNeeded(bool uploadTexture);      // before a pass
    int bakedSizes() const { return static_cast<int>(m_Sizes.size()); }

private:
    void Bake();
    std::vector<unsigned char> m_Face, m_Fallback; // font files, read once (the fallback when first needed)
    bool m_FallbackRead = false;
    std::vector<int> m_Sizes;                      // baked sizes, parallel to m_Fonts
    std::vector<ImFont*> m_Fonts;
    std::vector<int> m_WantedSizes;
    std::vector<ImWchar> m_ExtraGlyphs;            // sorted code points asked for (found or not)
    ImVector<ImWchar> m_ExtraRanges;               // pairs for the fallback face, zero-terminated
    bool m_Dirty = false;
    bool m_TextureStale = false;
};

}  // namespace Engine::detail
