#include "app/ViewAboveBanner.h"

#include "platform/ads/AdScreen.h"
#include "platform/core/Application.h"
#include "platform/render/Camera.h"

#include <algorithm>

namespace App {

using namespace Engine;

void ViewAboveBanner::LateUpdate() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) return;
    const int height = std::max(1, Screen::height());
    const AdRect strip = AdScreen::bannerStrip();   // top-left pixels; empty when no banner shows
    // Only a banner that runs along the bottom edge takes its strip away from the view.
    const bool atBottom = strip.height > 0 && strip.y + strip.height >= height && strip.height < height;
    const float free = atBottom ? static_cast<float>(strip.height) / static_cast<float>(height) : 0.f;
    const Rect view{0.f, free, 1.f, 1.f - free};
    if (!(camera->rect == view)) camera->rect = view;
}

}  // namespace App
