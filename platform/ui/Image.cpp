/*
 * Builds the quads of an image: one for a simple image, up to nine for a sliced one. The setters
 * mark the mesh dirty only when a value really changes, and OnPopulateMesh later picks AddSimple
 * or AddSliced. Without a sprite the white one stands in, so a plain colour takes the same path.
 */
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"

#include <algorithm>

namespace Engine {

Image::~Image() = default;

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == m_Sprite) return;
    m_Sprite = std::move(sprite);
    SetVerticesDirty();
}

void Image::SetType(Type type) {
    if (type == m_Type) return;
    m_Type = type;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float m) {
    // Kept above zero because AddSliced divides by it.
    m = std::max(m, 0.01f);
    if (m == m_PixelsPerUnitMultiplier) return;
    m_PixelsPerUnitMultiplier = m;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool v) {
    if (v == m_PreserveAspect) return;
    m_PreserveAspect = v;
    SetVerticesDirty();
}

const Texture* Image::mainTexture() const { return (m_Sprite ? m_Sprite : Sprites::White())->texture(); }

void Image::OnPopulateMesh(UIMesh& mesh, float) {
    const Sprite& sprite = *(m_Sprite ? m_Sprite : Sprites::White());
    // Slicing needs a sprite with a border; a sliced image without one is simply stretched.
    if (m_Type == Type::Sliced && m_Sprite && sprite.hasBorder()) AddSliced(mesh, sprite);
    else AddSimple(mesh, sprite);
}

void Image::AddSimple(UIMesh& mesh, const Sprite& sprite) const {
    UIRect r = rectTransform()->rect();
    const Vector2 size = sprite.size();
    if (m_PreserveAspect && m_Sprite && size.x > 0 && size.y > 0 && r.width > 0 && r.height > 0) {
        const float spriteAspect = size.x / size.y, rectAspect = r.width / r.height;
        const Vector2 c = r.center();
        // The tighter side keeps its full length and the other is centred: a 200 x 100 sprite in a
        // 100 x 100 rectangle becomes 100 x 50, with 25 free above and below.
        if (spriteAspect > rectAspect) r = {r.x, c.y - r.width / spriteAspect * 0.5f, r.width, r.width / spriteAspect};
        else r = {c.x - r.height * spriteAspect * 0.5f, r.y, r.height * spriteAspect, r.height};
    }
    mesh.AddQuad(r.min(), r.max(), sprite.UV({0.f, 0.f}), sprite.UV(size), sprite.texture());
}

void Image::AddSliced(UIMesh& mesh, const Sprite& sprite) const {
    const UIRect r = rectTransform()->rect();
    const Vector4 bp = sprite.border();   // left, bottom, right, top (pixels)
    // Border pixels become units at the sprite's pixels per unit against the reference 100.
    const float unitsPerPixel = 100.f / (sprite.pixelsPerUnit() * m_PixelsPerUnitMultiplier);
    // A 10 pixel border at 200 pixels per unit and multiplier 1 becomes 10 * 100 / 200 = 5 units.
    Vector4 b = bp * unitsPerPixel;
    // A rectangle smaller than its borders shrinks them in proportion, so corners never overlap.
    const float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.f;
    const float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.f;
    // Left and right borders of 30 each in a width of 40 scale by 40 / 60 to 20 each, which leaves
    // no middle column.
    b.x *= sx; b.z *= sx; b.y *= sy; b.w *= sy;

    const Vector2 size = sprite.size();
    const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    // Texture cuts use the unscaled border pixels, so a shrunken corner still shows its whole part
    // of the sprite.
    const float us[4] = {0.f, bp.x, size.x - bp.z, size.x};
    const float vs[4] = {0.f, bp.y, size.y - bp.w, size.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;   // an empty border
            mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, sprite.UV({us[i], vs[j]}), sprite.UV({us[i + 1], vs[j + 1]}),
                         sprite.texture());
        }
    }
}

}  // namespace Engine
