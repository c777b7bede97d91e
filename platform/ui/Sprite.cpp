/*
 * Describes part of a texture as a sprite and turns pixel offsets inside that part into texture
 * coordinates. Both Create overloads end in the constructor, so its range checks apply whichever
 * way a sprite is made.
 */
#include "platform/ui/Sprite.h"

#include <stdexcept>

namespace Engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, UIRect rect, Vector4 border, float pixelsPerUnit)
    : Object("Sprite"), m_Texture(std::move(texture)), m_Rect(rect), m_Border(border), m_PixelsPerUnit(pixelsPerUnit) {
    // Tests the member, because the parameter has already been moved from by the initialiser list.
    if (!m_Texture) throw std::invalid_argument("Sprite: no texture");
    const auto w = static_cast<float>(m_Texture->width()), h = static_cast<float>(m_Texture->height());
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 || rect.xMax() > w || rect.yMax() > h)
        throw std::invalid_argument("Sprite: rect outside its texture");
    if (pixelsPerUnit <= 0) throw std::invalid_argument("Sprite: pixelsPerUnit must be positive");
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, UIRect rect, Vector4 border, float pixelsPerUnit) {
    return std::make_shared<Sprite>(std::move(texture), rect, border, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture) {
    // Needed before the constructor's own test, since the size is read from the pointer on the
    // next line.
    if (!texture) throw std::invalid_argument("Sprite: no texture");
    const UIRect whole{0.f, 0.f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    auto sprite = std::make_shared<Sprite>(std::move(texture), whole);
    sprite->SetName(sprite->m_Texture->name());
    return sprite;
}

Vector2 Sprite::UV(Vector2 p) const {
    // With a texture 256 wide and a rect starting at x = 64, an offset of 32 gives (64 + 32) / 256
    // = 0.375. The offset is not clamped to the rect.
    return {(m_Rect.x + p.x) / static_cast<float>(m_Texture->width()), (m_Rect.y + p.y) / static_cast<float>(m_Texture->height())};
}

}  // namespace Engine
