// The game as it starts, with the UI it ships: the play world of the game's tests (plain-shape
// pieces, silent clips, throw-away preferences) plus the committed screens' part of the game scene
// and the pop-up, confetti and explosion templates. The screen is 540 × 960, one pixel per canvas
// unit; helpers press UI elements where they are drawn.
#pragma once

#include "game/screens/ScreenComponents.h"
#include "game/screens/UIManager.h"
#include "platform/assets/SceneFiles.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "tests/game/play/PlayFixture.h"

#include <fstream>
#include <sstream>
#include <string>

namespace Testing {

inline std::string ShippedFile(const std::string& relative) {
    std::ifstream in(std::string(BH_SOURCE_DIR) + "/assets/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ScreensWorld : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        Game::RegisterScreenComponents();
        for (const char* file : {"scenes/GameUI.json", "resources/textEffect.json", "resources/confetti.json", "resources/explosion.json"})
            folder.Write(file, ShippedFile(file));
    }

    // The game scene: the screens' part first, then the camera and Main, which starts the managers.
    void StartGame(int level = 1) {
        Engine::SceneFiles::Populate("GameUI");
        Start(level);
        ui = &Game::UIManager::instance();
    }

    // A UI element by its path under the UI root ("interfacePanel/topBtn").
    template <class T = Engine::RectTransform>
    T* Element(const std::string& path) const {
        Engine::Transform* t = ui->myTransform->Find(path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    static Engine::Vector2 CentreOf(const Engine::RectTransform* rt) {
        return Engine::RectTransformUtility::LocalPointInRectangleToScreenPoint(*rt, rt->rect().center(), nullptr);
    }
    // A finger pressed on the element's centre, lifted a frame later.
    void Click(const std::string& path) {
        const Engine::Vector2 at = CentreOf(Element(path));
        host->Press(at);
        Step();
        host->Release(at);
        Step();
    }

    Game::UIManager* ui = nullptr;
};

}  // namespace Testing
