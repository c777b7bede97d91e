// The build's scene list: the loading screen (index 0) and the game (index 1), as files of
// assets/scenes (see its README). The game scene is the screens' canvas, then the world with
// Main last; loading it also sets the world's look (sky, fog, light) and keeps the water under
// the camera.
#pragma once

#include <string>
#include <vector>

namespace App {

class GameScenes {
public:
    static constexpr int kLoading = 0;
    static constexpr int kGame = 1;

    static void Install();                              // the scene list
    static const std::vector<std::string>& GameParts(); // files of the game scene, in build order
    static void ApplyLook();                            // sky, fog and ambient of the game's world
};

}  // namespace App
