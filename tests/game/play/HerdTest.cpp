/*
 * Follows the animals from their platforms along the path to their final spots. A hit lays path
 * points, newest at index 0, and sets the platform's animal waiting in preToFollowAnimals; a later
 * hit moves it into followAnimals, where the member at index j heads for pathPos[j]. A failure
 * throws that herd; a win sends it, together with those still waiting, to the spots of the success
 * platform. The tests recognise the celebration that follows by the camera offset (0, 6, 2). Tests
 * that play hits call Start, then Begin, then Land or Hits.
 */
#include "tests/game/play/PlayFixture.h"

#include "game/play/Bridge.h"
#include "game/play/successPanel.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

#include <filesystem>

using namespace Engine;
using namespace Game;

namespace {

class HerdTest : public Testing::PlayTest {
protected:
    // Null for platform 0 and for the last one before the success platform, which carry no animal;
    // at level 1 that leaves platforms 1 to 4.
    animals* AnimalOn(int platform) const { return game->atCubePanels[platform]->OnGetMyAnimals(); }
    static float Gap(const Vector3& a, const Vector3& b) { return Vectors::Distance(a, b); }
    // Plays hits onto platforms 1..count, with time between them for the herd to walk.
    void Hits(int count, float pause = 1.f) {
        // The target is one past the current atIndex, read afresh each time, so count is a number
        // of landings and ends on platform count only when the run is still at the start. The flag
        // given to Land alternates: false for odd hits, true for even ones.
        for (int i = 1; i <= count; ++i) {
            Land(game->atIndex + 1, i % 2 == 0);
            RunFor(pause);
        }
    }
};

TEST_F(HerdTest, PathPointsAreSpacedFromTheTipNewestFirst) {
    Start();
    struct Case { float length; int points; };
    // Points stand every 1.7 from the first position towards the second, and one exactly at the
    // end counts: 6 gives 1.7, 3.4 and 5.1, while 1.69 gives none and 3.4 gives two.
    for (const Case c : {Case{6.f, 3}, Case{1.69f, 0}, Case{3.4f, 2}}) {
        game->pathPos.Clear();
        // No call can yield -1, so a count left unset would show.
        int count = -1;
        posPath* first = game->OnCreatePathPos({0.f, 1.6f, 0.f}, {0.f, 1.6f, c.length}, count);
        EXPECT_EQ(count, c.points) << c.length;
        ASSERT_EQ(game->pathPos.Count(), c.points);
        for (int k = 0; k < c.points; ++k) {
            const posPath& p = game->pathPos[k];
            EXPECT_NEAR(Gap(p.pos, {0.f, 1.6f, 1.7f * static_cast<float>(k + 1)}), 0.f, 1e-5f);
            EXPECT_TRUE(p.isUse);
            EXPECT_EQ(p.isTurn, k == 0);
        }
        if (c.points) {
            EXPECT_EQ(first, &game->pathPos[0]);
        }
    }
    // A later bridge's points come first.
    int count = 0;
    // Two points remain from the 3.4 case. This span runs from z 20 down to 14 and puts 18.3, 16.6
    // and 14.9 in front, so the old 1.7 moves from index 0 to 3.
    game->OnCreatePathPos({0.f, 0.f, 20.f}, {0.f, 0.f, 14.f}, count);
    EXPECT_EQ(game->pathPos.Count(), 5);
    EXPECT_NEAR(game->pathPos[0].pos.z, 18.3f, 1e-5f);
    EXPECT_NEAR(game->pathPos[3].pos.z, 1.7f, 1e-5f);
}

TEST_F(HerdTest, AfterTheFirstHitNothingWalksAndThePlatformsAnimalWaits) {
    Start();
    Begin();
    Land(1);
    EXPECT_TRUE(game->followAnimals.empty());
    EXPECT_FLOAT_EQ(game->delayTime, 0.f);
    ASSERT_EQ(game->preToFollowAnimals.size(), 1u);
    EXPECT_EQ(game->preToFollowAnimals[0], AnimalOn(1));
    EXPECT_EQ(AnimalOn(1)->OnGetPreEnterPosPath(), &game->pathPos[0]);
    EXPECT_EQ(AnimalOn(1)->transform()->parent(), game->atCubePanels[1]->transform());
}

TEST_F(HerdTest, PlatformOnesAnimalJoinsAtTheSecondHitAndWalksToTheFront) {
    Start();
    Begin();
    animals* first = AnimalOn(1);
    Land(1);
    RunFor(0.5f);
    Land(2);
    ASSERT_EQ(game->followAnimals.size(), 1u);
    EXPECT_EQ(game->followAnimals[0], first);
    EXPECT_EQ(first->transform()->parent(), nullptr);   // it left its platform
    EXPECT_EQ(first->OnGetPathIndex(), 0);
    // isUse is true while a point is free and false once an animal has taken it.
    EXPECT_FALSE(game->pathPos[0].isUse);
    RunFor(3.f);
    EXPECT_LT(Gap(first->transform()->position(), game->pathPos[0].pos), 1e-3f);
}

TEST_F(HerdTest, EachHerdAnimalStandsOnItsPathPointAfterAHit) {
    Start(6);   // 11 platforms, 9 animals
    Begin();
    Hits(6);
    RunFor(4.f);   // joining animals walk the whole path from their platform
    // Six hits but five followers, because platform 6's animal has only begun to wait. They hold
    // points 0 to 4, which leaves point 5 as the first free one.
    ASSERT_EQ(game->followAnimals.size(), 5u);
    for (size_t j = 0; j < game->followAnimals.size(); ++j) {
        // The newest member may have joined at its own entry point, beside it on its platform.
        const float slack = j + 1 == game->followAnimals.size() ? 3.f : 1e-3f;
        EXPECT_LT(Gap(game->followAnimals[j]->transform()->position(), game->pathPos[static_cast<int>(j)].pos), slack) << j;
        EXPECT_FALSE(game->pathPos[static_cast<int>(j)].isUse);
    }
    EXPECT_TRUE(game->pathPos[5].isUse);
}

TEST_F(HerdTest, TwoWaitingAnimalsJoinOneBehindTheOther) {
    Start(6);
    Begin();
    animals* a = AnimalOn(1);
    animals* b = AnimalOn(3);
    Land(1);
    // Platform 3 has not been reached, so its animal is queued by hand, behind a. The address must
    // be taken before Land(2), whose new points go in front and give index 0 to another point.
    b->OnSetPathPos(&game->pathPos[0]);   // both wait for the same entry point
    game->preToFollowAnimals.emplace_back(b);
    RunFor(0.5f);
    Land(2);
    ASSERT_EQ(game->followAnimals.size(), 2u);
    EXPECT_EQ(game->followAnimals[0], a);
    EXPECT_EQ(game->followAnimals[1], b);
    RunFor(4.f);
    EXPECT_LT(Gap(a->transform()->position(), game->pathPos[0].pos), 1e-3f);
    EXPECT_LT(Gap(b->transform()->position(), game->pathPos[1].pos), 1e-3f);
}

TEST_F(HerdTest, AFailureThrowsTheHerdOneAfterAnotherAndLeavesTheWaitingAlone) {
    Start(6);
    Begin();
    Hits(5);
    ASSERT_EQ(game->followAnimals.size(), 4u);
    animals* waiting = AnimalOn(5);
    game->OnCheckNextPanel();   // over water
    const float failedAt = Time::time();
    // -1 marks an animal not yet thrown, and gravity switching on is the sign of the throw. One
    // that never went would keep -1 and fall far outside the tolerance below. The four throws are
    // due 0, 0.05, 0.1 and 0.15 s after the failure, well within 30 frames.
    std::vector<float> thrownAt(game->followAnimals.size(), -1.f);
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        for (size_t j = 0; j < thrownAt.size(); ++j)
            if (thrownAt[j] < 0.f && game->followAnimals[j]->GetComponent<Rigidbody>()->useGravity()) thrownAt[j] = Time::time();
    }
    for (size_t j = 0; j < thrownAt.size(); ++j)   // 0.05 s apart, to the frame
        EXPECT_NEAR(thrownAt[j] - failedAt, 0.05f * static_cast<float>(j), 1.f / 60.f + 1e-4f) << j;
    EXPECT_FALSE(waiting->GetComponent<Rigidbody>()->useGravity());
    EXPECT_EQ(waiting->transform()->parent(), game->atCubePanels[5]->transform());
}

TEST_F(HerdTest, TheWinWalksEveryAnimalToItsSpotAndTheLastArrivalStartsTheCelebration) {
    Start();
    Begin();
    Hits(5);
    Land(6);   // the success platform
    ASSERT_EQ(game->followAnimals.size(), 4u);
    successPanel* success = dynamic_cast<successPanel*>(game->atCubePanels[6].Get());
    const std::vector<Vector3> spots = success->OnGetPosList(4);
    // Spots are given out in herd order, so the back of four followers walks to spots[3] and is
    // the arrival the celebration waits for.
    animals* last = game->followAnimals.back().Get();
    EXPECT_EQ(camera->Player, success->transform());

    ASSERT_TRUE(host->RunUntil([&] { return camera->PositionOffset == Vector3(0.f, 6.f, 2.f); }, 900));
    EXPECT_LT(Gap(last->transform()->position(), spots[3]), 1e-3f);   // it has just arrived
    EXPECT_EQ(Active<Bridge>(), 0);                                   // the laid bridges are gone
    // The extra second lets the animals finish turning; a gap of 0.05 between unit vectors is
    // about 3 degrees.
    RunFor(1.f);
    for (size_t j = 0; j < 4; ++j) {
        Transform* t = game->followAnimals[j]->transform();
        EXPECT_LT(Gap(t->position(), spots[j]), 1e-3f) << j;
        EXPECT_LT(Gap(t->forward(), {0.f, 0.f, -1.f}), 0.05f) << j;   // facing -z
    }
}

// On a long level the herd outgrows the points a hit adds, so the animals of the last platforms
// are still waiting at the win. They join the final walk behind the herd, in platform order, each
// to the next spot, and the celebration waits for the last of them.
TEST_F(HerdTest, AtTheWinTheWaitingAnimalsJoinBehindTheHerdAndTheLastArrivalCelebrates) {
    Start(15);   // 20 platforms, 18 animals
    Begin();
    const int success = static_cast<int>(game->atCubePanels.size()) - 1;
    std::vector<animals*> byPlatform;
    // Success is index 20 here, so this collects platforms 1 to 18 and skips 19, which has no
    // animal.
    for (int i = 1; i < success - 1; ++i) byPlatform.push_back(AnimalOn(i));
    Hits(success - 1);
    ASSERT_FALSE(game->preToFollowAnimals.empty()) << "every animal joined in play: the level shows nothing of the case";
    Land(success);
    ASSERT_EQ(game->followAnimals.size(), byPlatform.size());
    EXPECT_TRUE(game->preToFollowAnimals.empty());
    for (size_t j = 0; j < byPlatform.size(); ++j) {
        EXPECT_EQ(game->followAnimals[j], byPlatform[j]) << j;
        EXPECT_EQ(byPlatform[j]->transform()->parent(), nullptr) << j;
    }

    const std::vector<Vector3> spots = dynamic_cast<successPanel*>(game->atCubePanels[success].Get())->OnGetPosList(18);
    const Vector3 gate = game->pathPos[0].pos;   // the path's last point, before the platform
    std::vector<int> passedAt(byPlatform.size(), -1);
    auto allOnSpots = [&] {
        for (size_t j = 0; j < byPlatform.size(); ++j)
            if (Gap(byPlatform[j]->transform()->position(), spots[j]) > 1e-3f) return false;
        return true;
    };
    // Holds whether all stood on their spots one frame before the loop ended. Together with the
    // check after the loop, it pins the celebration to the very frame of the last arrival.
    // Starting at true makes the test fail if the celebration had begun before the first frame.
    bool before = true;
    int frame = 0;
    for (; frame < 1200 && camera->PositionOffset != Vector3(0.f, 6.f, 2.f); ++frame) {
        before = allOnSpots();
        Step();
        for (size_t j = 0; j < byPlatform.size(); ++j)
            if (passedAt[j] < 0 && Gap(byPlatform[j]->transform()->position(), gate) < 0.5f) passedAt[j] = frame;
    }
    ASSERT_EQ(camera->PositionOffset, Vector3(0.f, 6.f, 2.f)) << "no celebration";
    EXPECT_FALSE(before) << "the celebration waited beyond the last arrival";
    EXPECT_TRUE(allOnSpots()) << "the celebration began before the last arrival";
    // Animals that come within 0.5 of the gate in the same frame count as in order.
    for (size_t j = 1; j < passedAt.size(); ++j)   // one behind the other through the path's end
        EXPECT_GE(passedAt[j], passedAt[j - 1]) << j;
}

TEST_F(HerdTest, AWinWithoutAHerdCelebratesAtOnce) {
    // The file has to go before Start lays out the level, so that no platform gets an animal. With
    // nobody to wait for, the offset is checked right after the landing, with no further time run.
    std::filesystem::remove(folder.root() / "resources/animals.json");
    Start();
    Begin();
    Hits(5, 0.2f);
    Land(6);
    EXPECT_TRUE(game->followAnimals.empty());
    EXPECT_EQ(camera->PositionOffset, Vector3(0.f, 6.f, 2.f));
}

}  // namespace
