/*
 * Tests the single pieces of a level on their own: bridges, platforms, plants and rocks. Each test
 * copies a prefab from Resources, calls Init and then checks the transform, the body or the
 * children that are switched on. Pieces are used again between levels, so several tests call Init
 * a second time and expect no trace of the earlier use.
 */
#include "tests/game/play/PlayFixture.h"

#include "game/play/Bridge.h"
#include "platform/assets/Resources.h"
#include "platform/core/Instantiate.h"
#include "platform/physics/Rigidbody.h"

#include <set>

using namespace Engine;
using namespace Game;

namespace {

class PiecesTest : public Testing::PlayTest {
protected:
    template <class T>
    T* Copy(const char* path) {
        GameObject* copy = Instantiate(Resources::Load<GameObject>(path));
        return copy->GetComponent<T>();
    }
};

TEST_F(PiecesTest, ABridgeForRadiusTenHasItsDeckAndTipWhereTheRingNeedsThem) {
    Bridge* red = Copy<Bridge>("bridgered");
    // The length is (10 - 1) * 0.77 = 6.93. The tail sits one unit further out, at 7.93, which is
    // 0.5 past the end of the deck.
    red->Init((10.f - 1.f) * 0.77f, -1);
    Transform* deck = red->transform()->GetChild(0);
    EXPECT_NEAR(deck->localScale().x, 6.93f, 1e-5f);
    EXPECT_NEAR(deck->localPosition().x, 0.5f * 6.93f + 0.5f, 1e-5f);   // the deck runs from 0.5 to 7.43
    EXPECT_NEAR(red->tail()->localPosition().x, 7.93f, 1e-5f);
}

TEST_F(PiecesTest, ARedBridgeTurnsAt144DegreesASecondAndALaidOneStaysPut) {
    Bridge* red = Copy<Bridge>("bridgered");
    Bridge* laid = Copy<Bridge>("bridge");
    red->Init(5.f, 1);
    laid->Init(5.f, 0);
    laid->transform()->SetLocalEulerAngles({0.f, 30.f, 0.f});
    Step();
    const float start = red->transform()->eulerAngles().y;
    RunFor(0.5f);
    // Half a second at 144 degrees a second is 72 degrees. DeltaAngle keeps the result right when
    // the turn passes 360.
    EXPECT_NEAR(Mathf::DeltaAngle(start, red->transform()->eulerAngles().y), 72.f, 1.f);
    EXPECT_NEAR(laid->transform()->eulerAngles().y, 30.f, 1e-3f);
}

TEST_F(PiecesTest, ARedBridgeReusedAfterAFailureIsUprightAndStillAgain) {
    Bridge* red = Copy<Bridge>("bridgered");
    red->Init(5.f, -1);
    // Lets physics take over the body, so it falls and tumbles. Init has to undo all of that:
    // kinematic again, no velocity, upright.
    red->OnRandomForce();
    RunFor(0.5f);
    Rigidbody* body = red->GetComponent<Rigidbody>();
    ASSERT_FALSE(body->isKinematic());
    red->Init(6.f, 1);
    // Checked before any frame runs, because the bridge starts turning again with the next one.
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->velocity(), Vector3(0.f));
    EXPECT_LT(Quaternions::Angle(red->transform()->rotation(), Quaternions::identity), 1e-3f);
    const Vector3 at = red->transform()->position();
    RunFor(0.5f);
    EXPECT_LT(Vectors::Distance(red->transform()->position(), at), 1e-4f);   // it turns, it does not fall
}

TEST_F(PiecesTest, APlatformRisesIntoItsBandAndAResetStopsItAtTheBottom) {
    cubePanel* panel = Copy<cubePanel>("cubePanel");
    panel->transform()->SetLocalScale({7.f, 2.f, 7.f});
    panel->Init();
    EXPECT_FLOAT_EQ(panel->transform()->position().y, -5.f);
    // Init leaves the platform sunk at -5; only OnMoveUp brings it up to bob between -0.7 and
    // -0.5.
    panel->OnMoveUp();
    RunFor(0.5f);
    Step();
    for (int f = 0; f < 400; ++f) {   // the bob's whole period and more
        Step();
        const float y = panel->transform()->position().y;
        ASSERT_TRUE(y >= -0.7f - 1e-4f && y <= -0.5f + 1e-4f) << y;
    }
    panel->OnMoveUp();                // and a reset while rising again
    RunFor(0.2f);
    // Init must also cancel the rise in progress. Setting the height alone would not do, since the
    // platform would climb again during the next second.
    panel->Init();
    RunFor(1.f);
    EXPECT_FLOAT_EQ(panel->transform()->position().y, -5.f);
}

TEST_F(PiecesTest, APlantKeepsItsNaturalSizeOnAScaledPlatform) {
    cubePanel* panel = Copy<cubePanel>("cubePanel");
    panel->transform()->SetLocalScale({7.f, 2.f, 7.f});
    plants* plant = Copy<plants>("plants");
    plant->Init(panel->transform(), {0.1f, 1.01f, -0.2f});
    EXPECT_EQ(plant->transform()->parent(), panel->transform());
    // Under a parent scaled (7, 2, 7) a world scale of 1 needs a local scale of (1/7, 1/2, 1/7).
    // The position stays in the platform's units, so x 0.1 means 0.7 in the world.
    EXPECT_LT(Vectors::Distance(plant->transform()->lossyScale(), Vector3(1.f)), 1e-4f);
    EXPECT_LT(Vectors::Distance(plant->transform()->localPosition(), {0.1f, 1.01f, -0.2f}), 1e-5f);
    int shown = 0;
    for (Transform* child : plant->transform()->children()) shown += child->gameObject()->activeSelf();
    EXPECT_EQ(shown, 1);
}

TEST_F(PiecesTest, RocksShowOneVariantAtTheGivenPlace) {
    rocks* rock = Copy<rocks>("rocks");
    std::set<int> variants;
    // Using one rock throughout shows that Init switches off the variant shown before; otherwise
    // the count would rise above 1. Over 40 rounds all four variants have to turn up.
    for (int i = 0; i < 40; ++i) {
        rock->Init({3.f, -0.5f, 7.f}, nullptr);
        int shown = -1, count = 0;
        for (int c = 0; c < rock->transform()->childCount(); ++c)
            if (rock->transform()->GetChild(c)->gameObject()->activeSelf()) { shown = c; ++count; }
        ASSERT_EQ(count, 1);
        variants.insert(shown);
    }
    EXPECT_EQ(variants.size(), 4u);
    EXPECT_EQ(rock->transform()->position(), Vector3(3.f, -0.5f, 7.f));
}

TEST_F(PiecesTest, APlatformWithoutAnAnimalHasNone) {
    cubePanel* panel = Copy<cubePanel>("cubePanel");
    panel->Init();
    // Callers get null for a platform without an animal, so they have to test for it.
    EXPECT_EQ(panel->OnGetMyAnimals(), nullptr);
}

}  // namespace
