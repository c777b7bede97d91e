// The score pop-up that rises from a landed bridge: "GOOD!" in green or "PERFECT!" in pink, with
// the combo count under it from the second landing in a row on. It pops in, rises 50 units in
// 0.5 s, fades out in 0.2 s and gives itself back to its pool: 0.7 s in all. Its template carries
// a canvas group and the text children "0" (rating) and "1" (combo). A pop-up takes the place of
// the HUD's announcement: "GO!" goes when the first landing's pop-up shows.
#pragma once

#include "framework/core/ObjectPool.h"
#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <array>
#include <string>

namespace Engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace Engine

namespace Game {

class textEffect : public Engine::Behaviour {
public:
    // --- Parts, found on the first show ---------------------------------------------------------
    Engine::Ref<Engine::Transform> myTransform;
    Engine::Ref<Engine::RectTransform> myRectTransform;
    Engine::Ref<Engine::CanvasGroup> myCanvasGroup;     // fades the whole pop-up
    Engine::Ref<Engine::Text> strDataText;              // child "0": the rating
    Engine::Ref<Engine::Text> combText;                 // child "1": the combo number

    // --- By rating type (0 good, 1 perfect) --------------------------------------------------------
    std::array<std::string, 2> strDatas{"GOOD!", "PERFECT!"};
    std::array<Engine::Color, 2> colors{Engine::Color{0.4f, 1.f, 0.4f, 1.f}, Engine::Color{1.f, 0.6f, 0.9f, 1.f}};

    static constexpr float kRestScale = 0.8f;
    static constexpr float kRise = 50.f;                // canvas units over the rise
    static constexpr float kRiseTime = 0.5f;
    static constexpr float kFadeTime = 0.2f;

    // Shows the pop-up at `targetVector2` in the canvas (type 0 good, 1 perfect; comb 0 shows no
    // number) and gives it back to `objectPool` when its animation ends.
    void OnShow(Framework::ObjectPool<textEffect>* objectPool, Engine::Vector2 targetVector2, int type, int comb);
    void OnHide();                                      // ends at once, back to its pool: an announcement takes the screen

private:
    bool FindParts();                                   // false (logged) when the template lacks one

    Framework::ObjectPool<textEffect>* m_Pool = nullptr;   // of the show running
};

}  // namespace Game
