// A sprite, or a plain colour when there is none, stretched over the rectangle. Sliced images keep
// the sprite's borders at their size (rounded buttons and panels at any size).
#pragma once

#include "platform/core/EnumNames.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

#include <memory>

namespace Engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };
    friend BH_ENUM_NAMES(Type, "Simple", "Sliced")

    Image() = default;
    ~Image() override;

    // --- Content ---------------------------------------------------------------------------
    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);      // nullptr: plain colour
    Type type() const { return m_Type; }
    void SetType(Type type);
    // Scales the sliced borders (2 halves the corner radius of a rounded-rectangle sprite).
    float pixelsPerUnitMultiplier() const { return m_PixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float m);
    bool preserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool v);                      // simple images: fit inside, centred

    const Texture* mainTexture() const;                  // what it samples (the white atlas cell without a sprite)

protected:
    void OnPopulateMesh(UIMesh& mesh, float canvasScale) override;

private:
    void AddSimple(UIMesh& mesh, const Sprite& sprite) const;
    void AddSliced(UIMesh& mesh, const Sprite& sprite) const;

    std::shared_ptr<Sprite> m_Sprite;
    Type m_Type = Type::Simple;
    float m_PixelsPerUnitMultiplier = 1.f;
    bool m_PreserveAspect = false;
};

}  // namespace Engine
