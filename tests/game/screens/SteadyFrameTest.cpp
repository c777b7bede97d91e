#include "tests/game/screens/ScreensFixture.h"

#include "game/screens/interfacePanel.h"
#include "platform/assets/Resources.h"
#include "platform/core/Instantiate.h"
#include "tests/support/AllocationCounter.h"

using namespace Engine;
using namespace Game;

namespace {

class ScreensSteadyFrameTest : public Testing::ScreensWorld {};

// What the screens do every frame of play: a pop-up rising and fading, the progress bar sliding
// and flashing, the HUD drawn.
TEST_F(ScreensSteadyFrameTest, FramesWithAPopUpAndTheBarMovingAllocateNothing) {
    StartGame(12);
    RunFor(0.6f);
    auto landing = [&](int type, int comb, float progress) {
        game->textEffectPool->Get()->OnShow(&*game->textEffectPool, {20.f, 100.f}, type, comb);
        interfacePanel::instance().OnSetFillLevel(progress);
    };
    landing(1, 0, 0.2f);   // warms the pool, the pop-up's labels and the canvas's buffers
    RunFor(1.f);
    landing(0, 1, 0.4f);
    Step();
    Testing::AllocationCounter allocations;
    Step(40);
    EXPECT_EQ(allocations.count(), 0u) << "in 40 frames of a pop-up and the bar moving";
}

TEST_F(ScreensSteadyFrameTest, FramesOfFlyingConfettiAllocateNothing) {
    StartGame();
    RunFor(0.6f);
    GameObject* confetti = Instantiate(Resources::Load<GameObject>("confetti"), ui->myTransform.Get());
    Step(10);   // the burst is out; buffers have their size
    confetti->SetActive(false);
    confetti->SetActive(true);
    Step(2);
    Testing::AllocationCounter allocations;
    Step(60);
    EXPECT_EQ(allocations.count(), 0u) << "in 60 frames of confetti";
}

}  // namespace
