/*
 * Gives the Image on the same object a drawn circle or rounded-rectangle sprite and the matching
 * draw type, once, in Awake; shape and radius are not read again after that.
 */
#include "platform/ui/ShapeImage.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprites.h"

#include <algorithm>

namespace Engine {

void ShapeImage::Awake() {
    Image* image = GetComponent<Image>();
    if (!image) {
        Debug::LogError("ShapeImage on \"" + gameObject()->name() + "\" has no Image to give its sprite.");
        return;
    }
    if (shape == Shape::Circle) {
        image->SetSprite(Sprites::Circle());
        image->SetType(Image::Type::Simple);
    } else {
        // A radius of 0 becomes 1, and 500 becomes 200.
        image->SetSprite(Sprites::RoundedRectangle(std::clamp(radius, 1, 200)));
        image->SetType(Image::Type::Sliced);
    }
}

}  // namespace Engine
