#include "tests/game/play/PlayFixture.h"

#include "game/play/successPanel.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

using namespace Engine;
using namespace Game;

namespace {

class LevelLayoutTest : public Testing::PlayTest {};

// What one laid-out level shows, checked against the rules of the layout.
struct Observed {
    float maxDx = 0.f, maxDz = 0.f;
};

void CheckLevel(GameManager* game, int level, Observed& seen) {
    const int N = std::min(level + 5, 45);
    ASSERT_EQ(static_cast<int>(game->atCubePanels.size()), N + 1) << "level " << level;
    const float sideBound = 7.f + std::min(0.3f * static_cast<float>(level), 4.f);
    const float forwardBound = 8.f + std::min(0.3f * static_cast<float>(level), 10.f);
    int animalsSeen = 0;
    for (int i = 0; i < N; ++i) {
        Transform* t = game->atCubePanels[i]->transform();
        const Vector3 scale = t->localScale();
        if (i == 0) EXPECT_EQ(scale, Vector3(8.f, 2.f, 8.f));
        else EXPECT_TRUE(scale.x == scale.z && scale.x >= 5.f && scale.x <= 7.f && scale.y == 2.f) << i;
        EXPECT_NEAR(t->localEulerAngles().y, 45.f, 1e-3f);
        EXPECT_FLOAT_EQ(t->position().y, -5.f);   // sunk until raised

        const bool hasAnimal = game->atCubePanels[i]->OnGetMyAnimals() != nullptr;
        EXPECT_EQ(hasAnimal, i != 0 && i != N - 1) << "platform " << i << " of " << N;
        animalsSeen += hasAnimal;
        int plantCount = 0;
        for (Transform* child : t->children())   // pooled plants stay children of their last platform, switched off
            plantCount += child->gameObject()->activeSelf() && child->GetComponent<plants>() != nullptr;
        EXPECT_LE(plantCount, 2);

        if (i + 1 < N) {
            const Vector3 next = game->atCubePanels[i + 1]->transform()->position();
            const float dx = std::fabs(next.x - t->position().x);
            const float dz = next.z - t->position().z;
            const float minDz = (i == 0 ? 5.f : scale.x) + 1.f;   // the first platform's own draw is not kept
            EXPECT_GE(dx, 4.f - 1e-4f);
            EXPECT_LE(dx, sideBound + 1e-4f);
            EXPECT_GE(dz, minDz - 1e-4f) << i;
            EXPECT_LE(dz, forwardBound + 1e-4f);
            seen.maxDx = std::max(seen.maxDx, dx);
            seen.maxDz = std::max(seen.maxDz, dz);
        }
    }
    EXPECT_EQ(animalsSeen, N - 2);
    const Vector3 last = game->atCubePanels[N - 1]->transform()->position();
    const Vector3 success = game->atCubePanels[N]->transform()->position();
    EXPECT_NEAR(Vectors::Distance(success, last + Vector3{0.f, 4.4f, 12.f}), 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(success.y, -0.6f);
    EXPECT_NE(dynamic_cast<successPanel*>(game->atCubePanels[N].Get()), nullptr);
}

TEST_F(LevelLayoutTest, LevelsFollowTheirBoundsOverManySeeds) {
    Start();
    struct Case {
        int level;
        float sideAbove, forwardAbove;   // the bound of the level below, which this level's draws exceed
    };
    // Side bound 7 + 0.3 L stops at 11 from level 14 on, forward bound 8 + 0.3 L at 18 from 34 on.
    const Case cases[] = {{1, 0.f, 0.f}, {14, 10.9f, 0.f}, {34, 10.9f, 17.9f}, {40, 10.9f, 17.9f}, {60, 10.9f, 17.9f}};
    for (const Case& c : cases) {
        Observed seen;
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            Random::InitState(seed * 7919u + static_cast<uint32_t>(c.level));
            game->OnClearAllObjectPool();
            game->atLevel = c.level;
            game->OnCreateLevel();
            CheckLevel(game, c.level, seen);
        }
        EXPECT_GT(seen.maxDx, c.sideAbove) << c.level;
        EXPECT_GT(seen.maxDz, c.forwardAbove) << c.level;
    }
}

TEST_F(LevelLayoutTest, LevelOneHasSixPlatformsAndCountersStartAfresh) {
    Start();
    EXPECT_EQ(game->atCubePanels.size(), 7u);
    EXPECT_EQ(game->combCount, -1);
    EXPECT_TRUE(game->isGameOver);
    EXPECT_EQ(Active<animals>(), 4);
    // The camera looks at the first platform from the title view.
    EXPECT_EQ(camera->Player, game->atCubePanels[0]->transform());
    EXPECT_EQ(camera->PositionOffset, Vector3(0.f, 22.f, -10.f));
    EXPECT_EQ(camera->Distance, 45);
    EXPECT_EQ(camera->Height, 60);
}

TEST_F(LevelLayoutTest, TheStoredLevelIsTheOneLaidOut) {
    Start(40);
    EXPECT_EQ(game->atLevel, 40);
    EXPECT_EQ(game->atCubePanels.size(), 46u);
}

TEST_F(LevelLayoutTest, RestartReusesEveryPieceAndKeyCEmptiesTheLevel) {
    Start(12);
    game->passCubeCount = 3;
    game->combCount = 4;
    for (int round = 0; round < 3; ++round) {
        game->OnClearAllObjectPool();
        game->OnCreateLevel();
        EXPECT_EQ(game->atCubePanels.size(), 18u);
        // Pools make pieces only when a level needs more than they hold: the same level, the same pieces.
        EXPECT_EQ(All<cubePanel>(), 18);
        EXPECT_EQ(All<animals>(), 15);
    }
    EXPECT_EQ(game->passCubeCount, 0);
    EXPECT_EQ(game->combCount, -1);

    Main::developmentKeys = true;        // the entry component's development key
    Input::QueueKey(KeyCode::C, true);
    Step();
    EXPECT_TRUE(game->atCubePanels.empty());
    EXPECT_EQ(Active<cubePanel>(), 1);   // only the success platform, which is not pooled, stays
    EXPECT_EQ(Active<animals>(), 0);
    EXPECT_EQ(All<cubePanel>(), 18);
    EXPECT_EQ(game->atCubePanels.size(), 0u);   // and no new level
}

TEST_F(LevelLayoutTest, SameSeedSameLevel) {
    Start(20);
    auto layout = [&] {
        std::vector<Vector3> at;
        for (auto& p : game->atCubePanels) at.push_back(p->transform()->position());
        return at;
    };
    Random::InitState(99);
    game->OnClearAllObjectPool();
    game->OnCreateLevel();
    const auto first = layout();
    Random::InitState(99);
    game->OnClearAllObjectPool();
    game->OnCreateLevel();
    EXPECT_EQ(layout(), first);
}

}  // namespace
