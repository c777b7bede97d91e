#include "platform/ui/detail/UIAtlas.h"

#include <stb_rect_pack.h>

#include <stdexcept>
#include <string>

namespace Engine::detail {

UIAtlas& UIAtlas::Shared() {
    static UIAtlas atlas;
    return atlas;
}

UIAtlas::UIAtlas() = default;
UIAtlas::~UIAtlas() = default;

UIAtlas::Page& UIAtlas::AddPage() {
    auto page = std::make_unique<Page>();
    page->texture = std::make_shared<Texture>(kPageSize, kPageSize);
    page->texture->SetName("UI Atlas " + std::to_string(m_Pages.size()));
    page->texture->filterMode = FilterMode::Bilinear;
    // Everything on a page is white with coverage in alpha; transparent texels are white too, so
    // bilinear filtering at an edge fades alpha without darkening the colour.
    page->texture->Fill(Color32{255, 255, 255, 0});
    page->packer = std::make_unique<stbrp_context>();
    page->nodes.resize(kPageSize);
    stbrp_init_target(page->packer.get(), kPageSize, kPageSize, page->nodes.data(), static_cast<int>(page->nodes.size()));
    m_Pages.push_back(std::move(page));
    return *m_Pages.back();
}

bool UIAtlas::TryPack(Page& page, int width, int height, AtlasCell& out) {
    const int index = static_cast<int>(m_Pages.size()) - 1;   // only the newest page is packed
    stbrp_rect r{};
    r.w = width + 2 * kPadding;
    r.h = height + 2 * kPadding;
    if (!stbrp_pack_rects(page.packer.get(), &r, 1) || !r.was_packed) return false;
    out = {page.texture.get(), index, r.x + kPadding, r.y + kPadding, width, height};
    return true;
}

AtlasCell UIAtlas::Allocate(int width, int height) {
    if (width < 0 || height < 0 || width + 2 * kPadding > kPageSize || height + 2 * kPadding > kPageSize)
        throw std::length_error("UI atlas: a " + std::to_string(width) + "x" + std::to_string(height) +
                                " cell does not fit a " + std::to_string(kPageSize) + " page");
    AtlasCell cell;
    // Only the newest page is tried: older ones are full for cells of ordinary size.
    if (!m_Pages.empty() && TryPack(*m_Pages.back(), width, height, cell)) return cell;
    TryPack(AddPage(), width, height, cell);
    return cell;
}

void UIAtlas::WriteCoverage(const AtlasCell& cell, const unsigned char* coverage, int stride) {
    for (int row = 0; row < cell.height; ++row) {
        const unsigned char* src = coverage + static_cast<ptrdiff_t>(row) * stride;
        const int y = cell.y + cell.height - 1 - row;
        for (int col = 0; col < cell.width; ++col) cell.page->SetPixel(cell.x + col, y, Color32{255, 255, 255, src[col]});
    }
    cell.page->Apply();
}

}  // namespace Engine::detail
