#include "tests/game/play/PlayFixture.h"

#include "game/play/Bridge.h"
#include "game/play/successPanel.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"

using namespace Engine;
using namespace Game;

namespace {

class TapTest : public Testing::PlayTest {
protected:
    float RedYaw() const { return game->atBridgeRed->transform()->eulerAngles().y; }
};

TEST_F(TapTest, TapsBeforePlayStartsChangeNothing) {
    Start();
    Land(1);
    EXPECT_EQ(game->passCubeCount, 0);
    EXPECT_EQ(game->combCount, -1);
    EXPECT_TRUE(vibrations.empty());
    EXPECT_TRUE(Playing().empty());
    EXPECT_FALSE(game->atBridgeRed);
}

TEST_F(TapTest, PlayStartsHalfASecondAfterTheStartWithTheFirstBridgeAndRing) {
    Start();
    game->OnBegin();
    RunFor(0.45f);
    EXPECT_TRUE(game->isGameOver);
    RunFor(0.1f);
    EXPECT_FALSE(game->isGameOver);
    ASSERT_TRUE(game->atBridgeRed);
    ASSERT_TRUE(game->atAnnulusQuad);
    const Vector3 first = game->atCubePanels[0]->transform()->position();
    const float R = Vectors::Distance(first, game->atCubePanels[1]->transform()->position());
    // R as it was at the start; the platforms have begun to bob since.
    EXPECT_NEAR(game->atBridgeRed->myLength, (game->atAnnulusQuad->radius - 1.f) * 0.77f, 1e-5f);
    EXPECT_NEAR(game->atAnnulusQuad->radius, R, 0.1f);
    EXPECT_FLOAT_EQ(game->atBridgeRed->transform()->position().y, 1.6f);
    EXPECT_FALSE(game->atCubePanels[0]->GetComponent<CapsuleCollider>()->enabled());   // the player's own platform
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(game->atCubePanels[i]->transform()->position().y, -0.6f, 0.11f);
    EXPECT_FLOAT_EQ(game->atCubePanels[3]->transform()->position().y, -5.f);
}

TEST_F(TapTest, AMissPlaysPengVibratesFiveAndEndsPlay) {
    Start();
    Begin();
    Bridge* red = game->atBridgeRed.Get();
    game->OnCheckNextPanel();   // the tip over water
    EXPECT_TRUE(game->isGameOver);
    EXPECT_EQ(Playing(), std::vector<std::string>{"Sounds/peng"});
    EXPECT_EQ(vibrations, std::vector<int>{5});
    EXPECT_FALSE(red->GetComponent<Rigidbody>()->isKinematic());   // thrown off, to fall into the water
    const Vector3 before = red->transform()->position();
    const float yaw = red->transform()->eulerAngles().y;
    RunFor(0.5f);
    EXPECT_GT(red->transform()->position().y, before.y + 1.f);
    EXPECT_GT(red->GetComponent<Rigidbody>()->angularVelocity().y, 0.f);
    EXPECT_NE(red->transform()->eulerAngles().y, yaw);
    Land(1);                    // nothing more: the level is over
    EXPECT_EQ(game->passCubeCount, 0);
    EXPECT_EQ(vibrations.size(), 1u);
}

// A tap right after a landing (a double tap) misses: "OH NO!" takes the screen alone, the
// landing's pop-up goes at once instead of fading under it, and is ready for the next level.
TEST_F(TapTest, AMissRightAfterALandingEndsItsPopUp) {
    Start();
    Begin();
    Land(1);
    Step();
    ASSERT_EQ(Active<textEffect>(), 1);
    game->OnCheckNextPanel();   // the new red bridge points back over the water
    EXPECT_TRUE(game->isGameOver);
    EXPECT_EQ(Active<textEffect>(), 0);
    EXPECT_TRUE(game->textEffectPool->GetAll().empty());
    RunFor(1.f);                // its ended animation gives nothing back twice
    EXPECT_EQ(Active<textEffect>(), 0);
    EXPECT_EQ(All<textEffect>(), 1);
}

TEST_F(TapTest, HitsCountTheComboAndPickTheirClip) {
    Start();
    Begin();
    struct Hit { bool perfect; int comb; const char* clip; };
    // The combo sound starts with the fourth hit in a row, good or perfect.
    const Hit hits[] = {{false, 0, "Sounds/good"}, {true, 1, "Sounds/perfect"}, {false, 2, "Sounds/good"},
                        {false, 3, "Sounds/comb"}, {true, 4, "Sounds/comb"}};
    int index = 0;
    for (const Hit& h : hits) {
        Land(++index, h.perfect);
        EXPECT_EQ(game->combCount, h.comb);
        EXPECT_EQ(Playing(), std::vector<std::string>{h.clip}) << index;
        EXPECT_EQ(game->atIndex, index);
        EXPECT_EQ(game->passCubeCount, index);
        ASSERT_TRUE(game->atBridgeRed);          // a new red bridge and ring at the laid bridge's tip
        ASSERT_TRUE(game->atAnnulusQuad);
        EXPECT_FALSE(game->isExact);
        EXPECT_FALSE(game->isPerfect);
        EXPECT_EQ(camera->Player, game->atCubePanels[index]->transform());
        RunFor(0.2f);
    }
    EXPECT_EQ(game->maxCombCount, 4);
    EXPECT_EQ(game->goodCount, 3);
    EXPECT_EQ(game->perfectCount, 2);
    EXPECT_EQ(vibrations, std::vector<int>(5, 3));
    EXPECT_EQ(Active<Bridge>(), 5 + 1);          // five laid, one turning
}

TEST_F(TapTest, APassOverThePlatformWithoutATapEndsTheCombo) {
    Start();
    Begin();
    Land(1);
    Land(2);
    EXPECT_EQ(game->combCount, 1);
    // The red bridge's tip enters the next platform and leaves it again.
    Behaviour* red = game->atBridgeRed.Get();
    Collider* platform = game->atCubePanels[3]->GetComponent<CapsuleCollider>();
    Collider* zone = game->atCubePanels[3]->transform()->Find("perfect")->GetComponent<BoxCollider>();
    red->OnTriggerEnter(platform);
    red->OnTriggerEnter(zone);
    EXPECT_TRUE(game->isExact);
    EXPECT_TRUE(game->isPerfect);
    EXPECT_EQ(game->targetCubePanel, game->atCubePanels[3]->transform());
    red->OnTriggerExit(zone);
    red->OnTriggerExit(platform);
    EXPECT_FALSE(game->isExact);
    EXPECT_FALSE(game->isPerfect);
    EXPECT_EQ(game->combCount, -1);
    Land(3);
    EXPECT_EQ(game->combCount, 0);
    EXPECT_EQ(game->maxCombCount, 1);
}

TEST_F(TapTest, TheTurningTipReportsThePlatformItSweepsOver) {
    Start();
    Begin();
    // Physics: the tip's trigger finds the next platform within one turn, then leaves it.
    ASSERT_TRUE(host->RunUntil([&] { return game->isExact; }, 160));
    EXPECT_EQ(game->targetCubePanel, game->atCubePanels[1]->transform());
    ASSERT_TRUE(host->RunUntil([&] { return game->isPerfect; }, 60));
    Land(1, game->isPerfect);   // the flags as the tip left them
    EXPECT_EQ(game->perfectCount, 1);
    ASSERT_TRUE(host->RunUntil([&] { return game->isExact; }, 160));
    ASSERT_TRUE(host->RunUntil([&] { return !game->isExact; }, 160));
    EXPECT_EQ(game->combCount, -1);
}

TEST_F(TapTest, ALandingThatSkipsAPlatformRaisesTheOnesAheadAndTheNextCanBeHit) {
    Start(5);   // ten cube platforms, so the rises stop short of the end
    Begin();
    ASSERT_GE(game->atCubePanels.size(), 8u);
    const auto height = [&](int i) { return game->atCubePanels[i]->transform()->position().y; };
    // The tip swept over platform 1 onto platform 2.
    Land(2);
    EXPECT_EQ(game->atIndex, 2);
    RunFor(0.6f);
    for (int i = 0; i <= 4; ++i) EXPECT_NEAR(height(i), -0.6f, 0.11f) << "platform " << i << " up to two ahead stands risen";
    EXPECT_FLOAT_EQ(height(5), -5.f);
    // The turning tip now reaches platform 3, and a tap there lands.
    ASSERT_TRUE(host->RunUntil([&] { return game->isExact; }, 400)) << "the tip never touched the next platform";
    EXPECT_EQ(game->targetCubePanel, game->atCubePanels[3]->transform());
    game->OnCheckNextPanel();
    EXPECT_FALSE(game->isGameOver);
    EXPECT_EQ(game->atIndex, 3);
    EXPECT_EQ(game->passCubeCount, 2);
    RunFor(0.6f);
    EXPECT_NEAR(height(5), -0.6f, 0.11f) << "one step on raises just the platform two ahead";
    EXPECT_FLOAT_EQ(height(6), -5.f);
}

// The laid bridge's yaw picks the next red bridge's turn: below 270 clockwise-negative, else positive.
struct YawCase { float yaw; float direction; };
class NextBridgeDirectionTest : public TapTest, public ::testing::WithParamInterface<YawCase> {};

TEST_P(NextBridgeDirectionTest, TurnsByTheLaidBridgesYaw) {
    const YawCase c = GetParam();
    Start();
    Begin();
    game->atBridgeRed->transform()->SetLocalEulerAngles({0.f, c.yaw, 0.f});
    Land(1, false, false);
    const float start = RedYaw();
    EXPECT_NEAR(Mathf::DeltaAngle(c.yaw + 180.f, start), 0.f, 0.01f) << "points back along the laid bridge";
    RunFor(0.25f);   // 36 degrees at 144 degrees per second
    EXPECT_NEAR(Mathf::DeltaAngle(start, RedYaw()), 36.f * c.direction, 3.f);
}

INSTANTIATE_TEST_SUITE_P(Yaw, NextBridgeDirectionTest,
                         ::testing::Values(YawCase{269.f, -1.f}, YawCase{270.f, 1.f}, YawCase{90.f, -1.f}, YawCase{300.f, 1.f}));

TEST_F(TapTest, ReachingTheSuccessPlatformScoresAndStartsTheFinalWalk) {
    Start();
    Begin();
    for (int i = 1; i <= 6; ++i) {
        Land(i, true);
        RunFor(0.2f);
    }
    EXPECT_TRUE(game->isGameOver);
    EXPECT_EQ(game->perfectCount, 6);
    EXPECT_EQ(game->passCubeCount, 6);             // the progress bar stands at 6 / 6
    EXPECT_FALSE(game->atBridgeRed);               // no new red bridge and ring
    EXPECT_FALSE(game->atAnnulusQuad);
    EXPECT_EQ(camera->Player, game->atCubePanels[6]->transform());
    EXPECT_EQ(Active<Bridge>(), 6);
}

}  // namespace
