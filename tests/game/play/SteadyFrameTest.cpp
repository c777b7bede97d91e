#include "tests/game/play/PlayFixture.h"

#include "tests/support/AllocationCounter.h"

using namespace Engine;
using namespace Game;

namespace {

class SteadyFrameTest : public Testing::PlayTest {};

TEST_F(SteadyFrameTest, PlayFramesAllocateNothing) {
    Start(45);
    Begin();
    for (int i = 1; i <= 8; ++i) {
        Land(i, i % 3 == 0);
        RunFor(1.5f);
    }
    RunFor(5.f);   // the herd has arrived; the red bridge turns, the platforms bob
    {
        Testing::AllocationCounter allocations;
        Step(120);
        EXPECT_EQ(allocations.count(), 0u) << "in 120 frames of play";
    }
    // The next platform rises, as a landing makes it (the landing itself is left out: a herd
    // larger than ever before still warms the timer pool); its rise ends, and its idle motion
    // starts, inside the counted frames.
    const Transform* rising = game->atCubePanels[11]->transform();
    ASSERT_LT(rising->position().y, -1.f) << "still low when counting starts";
    game->atCubePanels[11]->OnMoveUp();
    {
        Testing::AllocationCounter allocations;
        Step(60);
        EXPECT_EQ(allocations.count(), 0u) << "in the frames where a platform finishes rising";
    }
    EXPECT_GT(rising->position().y, -0.8f) << "the platform has risen";
}

// Pooled pieces with their colliders and bodies: they leave the physics world and re-enter it,
// rescaled, in the step after the rebuild.
TEST_F(SteadyFrameTest, AWarmLevelRebuildAllocatesNothing) {
    Start(45);
    for (int round = 0; round < 20; ++round) {   // pools and lists reach their peak sizes
        game->OnClearAllObjectPool();
        game->OnCreateLevel();
        Step();
    }
    Testing::AllocationCounter allocations;
    game->OnClearAllObjectPool();
    game->OnCreateLevel();
    Step();
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
