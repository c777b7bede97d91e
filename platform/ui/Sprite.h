// A rectangle of a texture that an Image draws, with optional borders that stay unstretched when
// the image is sliced (nine-patch). Engine-made sprites (plain white, circle, rounded rectangle)
// come from Sprites.h and live in the shared UI atlas.
#pragma once

#include "platform/core/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/UIRect.h"

#include <memory>

namespace Engine {

class Sprite : public Object {
public:
    // rect: pixels of the texture (origin bottom-left). border: left, bottom, right, top pixels.
    // Throws std::invalid_argument for a missing texture or a rect outside it.
    Sprite(std::shared_ptr<Texture> texture, UIRect rect, Vector4 border = Vector4(0.f), float pixelsPerUnit = 100.f);
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, UIRect rect, Vector4 border = Vector4(0.f),
                                          float pixelsPerUnit = 100.f);
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture);   // the whole texture

    // --- Reading ---------------------------------------------------------------------------
    const Texture* texture() const { return m_Texture.get(); }
    const std::shared_ptr<Texture>& sharedTexture() const { return m_Texture; }
    const UIRect& rect() const { return m_Rect; }
    Vector4 border() const { return m_Border; }               // left, bottom, right, top (pixels)
    bool hasBorder() const { return m_Border != Vector4(0.f); }
    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    Vector2 size() const { return m_Rect.size(); }            // pixels
    Vector2 UV(Vector2 pixelInRect) const;                    // texture coordinate of a pixel offset in the rect

private:
    std::shared_ptr<Texture> m_Texture;
    UIRect m_Rect;
    Vector4 m_Border;
    float m_PixelsPerUnit;
};

}  // namespace Engine
