// Texture pages shared by every generated sprite and every glyph, so that most of a canvas
// samples one texture and batches into one draw command. Cells are packed with stb_rect_pack's
// skyline packer, which accepts new rectangles at any time; a full page starts the next one.
#pragma once

#include "platform/render/Texture.h"

#include <memory>
#include <vector>

struct stbrp_context;
struct stbrp_node;

namespace Engine::detail {

struct AtlasCell {
    Texture* page = nullptr;
    int pageIndex = 0;
    int x = 0, y = 0, width = 0, height = 0;   // pixels, row 0 at the bottom
};

class UIAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kPadding = 1;        // transparent pixels around each cell, against bleeding

    static UIAtlas& Shared();

    // A cell of the given size; throws std::length_error when it cannot fit on an empty page.
    AtlasCell Allocate(int width, int height);
    // Copies an 8-bit coverage image (rows top to bottom, as stb_truetype writes them) into a
    // cell as white with that alpha.
    static void WriteCoverage(const AtlasCell& cell, const unsigned char* coverage, int stride);
    size_t pageCount() const { return m_Pages.size(); }
    const std::shared_ptr<Texture>& sharedPage(size_t i) const { return m_Pages[i]->texture; }

    UIAtlas();
    ~UIAtlas();

private:
    struct Page {
        std::shared_ptr<Texture> texture;
        std::unique_ptr<stbrp_context> packer;
        std::vector<stbrp_node> nodes;
    };
    bool TryPack(Page& page, int width, int height, AtlasCell& out);
    Page& AddPage();
    std::vector<std::unique_ptr<Page>> m_Pages;
};

}  // namespace Engine::detail
