// The build's own content as the game uses it: what each level piece must carry, the red bridge's
// reach for every distance a level can hold, the tip's contacts with a platform that is risen or
// sunk, the herd's animators, and the success platform's standing places.
#include "game/play/AnnulusQuad.h"
#include "game/play/Bridge.h"
#include "game/play/GameManager.h"
#include "game/play/PlayComponents.h"
#include "game/screens/ScreenComponents.h"
#include "game/play/successPanel.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/core/Instantiate.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/EngineTest.h"

#include <cmath>
#include <string>

using namespace Engine;

namespace Testing {
namespace {

class ContentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The pieces carry game components, so the types are registered before a test loads its
        // first piece.
        Game::RegisterPlayComponents();
        Game::RegisterScreenComponents();
    }
    // Gives each test its own instance to move, scale and destroy, leaving the loaded original as
    // it was. A missing piece is recorded as a failure under its path and comes back as null.
    static GameObject* Copy(const char* path) {
        GameObject* original = Resources::Load<GameObject>(path);
        EXPECT_NE(original, nullptr) << path;
        return original ? Instantiate(original) : nullptr;
    }
    // Distance on the ground plane only; height is left out because a bridge's tip and its pivot,
    // or two standing places, are compared as seen from above.
    static float Horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(ContentTest, PiecesCarryWhatTheGameLooksFor) {
    struct Case {
        const char* path;
        int variants;   // children that are variants, -1: not counted
    } cases[] = {{"rocks", 4}, {"plants", 19}, {"animals", 22}};
    // Counts are exact, so adding or removing a variant in the content means changing the table
    // too.
    for (const Case& c : cases) {
        GameObject* piece = Copy(c.path);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->transform()->childCount(), c.variants) << c.path;
        for (Transform* variant : piece->transform()->children())
            EXPECT_FALSE(variant->gameObject()->GetComponentsInChildren<MeshRenderer>(true).empty())
                << c.path << "/" << variant->gameObject()->name() << " draws nothing";
    }

    GameObject* platform = Copy("cubePanel");
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(platform->CompareTag("cubePanel"));
    EXPECT_NE(platform->GetComponent<Game::cubePanel>(), nullptr);
    EXPECT_NE(platform->GetComponent<CapsuleCollider>(), nullptr);
    Transform* zone = platform->transform()->Find("perfect");
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->gameObject()->CompareTag("perfect"));
    EXPECT_NE(zone->gameObject()->GetComponent<Collider>(), nullptr);
    // The perfect zone must sit on the platform's axis, or a tap at the middle would not be judged
    // perfect. Its height is left open.
    EXPECT_FLOAT_EQ(zone->localPosition().x, 0.f);
    EXPECT_FLOAT_EQ(zone->localPosition().z, 0.f);

    for (const char* path : {"bridge", "bridgered"}) {
        GameObject* bridge = Copy(path);
        ASSERT_NE(bridge, nullptr);
        const bool red = std::string(path) == "bridgered";
        ASSERT_NE(bridge->GetComponent<Game::Bridge>(), nullptr) << path;
        EXPECT_EQ(bridge->GetComponent<Game::Bridge>()->isRed, red) << path;
        EXPECT_NE(bridge->transform()->Find("tail"), nullptr) << path;
        EXPECT_NE(bridge->transform()->Find("0/sizedy"), nullptr) << path;
        // Only the red bridge's tip may judge a tap: a laid bridge's contacts would change the same flags.
        const auto colliders = bridge->GetComponentsInChildren<Collider>(true);
        if (red) {
            ASSERT_EQ(colliders.size(), 1u);
            EXPECT_TRUE(colliders[0]->isTrigger());
            EXPECT_EQ(colliders[0]->gameObject()->name(), "tail");
            EXPECT_NE(bridge->GetComponent<Rigidbody>(), nullptr);
        } else {
            EXPECT_TRUE(colliders.empty()) << "a laid bridge has no trigger";
        }
    }

    GameObject* success = Copy("successPanel");
    ASSERT_NE(success, nullptr);
    EXPECT_TRUE(success->CompareTag("cubePanel"));
    EXPECT_NE(success->GetComponent<Game::successPanel>(), nullptr);
    EXPECT_NE(success->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_NE(success->transform()->Find("perfect"), nullptr);
    EXPECT_NE(Copy("animals")->GetComponent<Rigidbody>(), nullptr);

    // The rock materials are loaded by number, so the names 0, 1 and 2 must all exist.
    for (int i = 0; i < 3; ++i) EXPECT_NE(Resources::Load<Material>("rocks/" + std::to_string(i)), nullptr) << i;
}

// Bridge.Init is told (R - 1) x 0.77 for a platform R away: the template's scale must put the tip
// in that platform's middle, well inside its perfect zone, for every distance a level can hold.
TEST_F(ContentTest, RedBridgeTipReachesTheNextPlatformsMiddleAtEveryDistance) {
    GameObject* bridge = Copy("bridgered");
    ASSERT_NE(bridge, nullptr);
    Game::Bridge* red = bridge->GetComponent<Game::Bridge>();
    // One bridge goes through all the distances, so Init has to set the length afresh each time
    // and not build on the last. For R = 7 it is told 4.62 and the tip must lie 7 from the pivot,
    // give or take 0.2.
    for (float R : {7.f, 9.f, 12.f, 15.f, 18.f, 21.5f}) {
        red->Init((R - 1.f) * 0.77f, -1);
        const Vector3 pivot = bridge->transform()->position();
        EXPECT_NEAR(Horizontal(red->tail()->position(), pivot), R, 0.2f) << "R = " << R;
    }
}

// A platform as the level lays it (scale (w, 2, w), turned 45 degrees) and the red bridge's tip at
// the bridges' height 1.6 over a point of it: what the tip's trigger reports to the game.
TEST_F(ContentTest, TipTouchesARisenPlatformAndItsMiddleButNeverASunkOne) {
    // Offsets count in platform widths: 0.3 on a width of 5 puts the tip 1.5 from the middle,
    // which touches the platform but misses the perfect zone, and 0.8 on a width of 6 puts it 4.8
    // out, clear of both. The two rows at height -5 aim at the very middle, so only the depth can
    // keep them from touching.
    struct Case {
        float width, height;   // platform width, and where it stands
        float offset;          // tip's distance from the platform's middle, in widths
        bool exact, perfect;
    } cases[] = {
        {5, -0.6f, 0.f, true, true},  {8, -0.6f, 0.f, true, true},   {5, -0.6f, 0.1f, true, true},
        {5, -0.6f, 0.3f, true, false}, {8, -0.6f, 0.45f, true, false}, {6, -0.6f, 0.8f, false, false},
        {8, -5.f, 0.f, false, false},  {5, -5.f, 0.f, false, false},
    };
    Game::GameManager* game = Game::GameManager::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + " at " + std::to_string(c.height) + ", tip " + std::to_string(c.offset));
        GameObject* platform = Copy("cubePanel");
        platform->transform()->SetPosition({0.f, c.height, 0.f});
        platform->transform()->SetLocalScale({c.width, 2.f, c.width});
        platform->transform()->SetLocalEulerAngles({0.f, 45.f, 0.f});
        GameObject* bridge = Copy("bridgered");
        Game::Bridge* red = bridge->GetComponent<Game::Bridge>();
        const float R = 10.f;
        red->Init((R - 1.f) * 0.77f, 0);   // still: the tip stays where it is put
        // The reach is measured rather than taken as R, so a small error in the bridge's length
        // doesn't shift the tip in the cases below.
        const float reach = Horizontal(red->tail()->position(), bridge->transform()->position());
        // With the tip lying toward +x, this puts it at x = offset times width: for a reach of 10,
        // width 5 and offset 0.3 the pivot goes to -8.5 and the tip to 1.5.
        bridge->transform()->SetPosition({-reach + c.offset * c.width, 1.6f, 0.f});
        // Cleared before stepping, so that a hit from the case before can't pass for one of this
        // case.
        game->isExact = game->isPerfect = false;
        // The contacts are reported while frames run, so the flags are read only after a few
        // steps.
        Step(3);
        EXPECT_EQ(game->isExact, c.exact);
        EXPECT_EQ(game->isPerfect, c.perfect);
        // Each case uses the same spot, so the old platform and bridge must be gone before the
        // next pair is placed, or the new tip could touch the old platform.
        Object::DestroyImmediate(platform);
        Object::DestroyImmediate(bridge);
        Step(2);
    }
}

TEST_F(ContentTest, EveryAnimalAnswersTheGamesTriggersWithClipsThatFindTheirParts) {
    GameObject* herd = Copy("animals");
    ASSERT_NE(herd, nullptr);
    // Asserted, not just expected, because the loop below fetches children 0 to 21 by index.
    ASSERT_EQ(herd->transform()->childCount(), 22);
    for (int i = 0; i < 22; ++i) {
        Transform* variant = herd->transform()->GetChild(i);
        SCOPED_TRACE("variant " + std::to_string(i));
        Animator* animator = variant->gameObject()->GetComponentInChildren<Animator>(true);
        ASSERT_NE(animator, nullptr);
        ASSERT_NE(animator->controller, nullptr);
        const AnimatorController& controller = *animator->controller;
        // FindTrigger gives an index, so 0 is a valid find and only a negative result means the
        // trigger is absent.
        for (const char* trigger : {"Idle", "Jump", "Run"}) EXPECT_GE(controller.FindTrigger(trigger), 0) << trigger;
        // The first six variants, 0 to 5, are not required to have a second idle.
        if (i >= 6) {
            EXPECT_GE(controller.FindTrigger("Idle2"), 0);
        }
        // Every curve of every state's clip is looked up from the animator's own transform, since
        // a clip names the parts it moves by path and a part missing from this animal would stay
        // still.
        for (const AnimatorController::State& state : controller.states()) {
            ASSERT_NE(state.clip, nullptr) << state.name;
            for (size_t k = 0; k < state.clip->curves().size(); ++k)
                EXPECT_NE(state.clip->FindTarget(animator->transform(), k), nullptr)
                    << state.name << " moves \"" << state.clip->curves()[k].path << "\", which this animal lacks";
        }
    }
}

TEST_F(ContentTest, SuccessPlatformHoldsTheLargestHerdOnItsTop) {
    GameObject* success = Copy("successPanel");
    ASSERT_NE(success, nullptr);
    // Standing at x = z = 0 lets the distance from the origin below serve as the distance from the
    // platform's middle.
    success->transform()->SetPosition({0.f, -0.6f, 0.f});
    Game::successPanel* panel = success->GetComponent<Game::successPanel>();
    panel->Init();
    // Asks for 45 places, two more than the largest herd needs.
    const std::vector<Vector3> places = panel->OnGetPosList(45);
    ASSERT_EQ(places.size(), 45u) << "a level holds up to 43 animals";
    for (size_t i = 0; i < places.size(); ++i) {
        // The platform stands at -0.6 and its top is 2 above that, which gives 1.4.
        EXPECT_NEAR(places[i].y, 1.4f, 1e-4f) << "on the top, as high as a platform's";
        EXPECT_LT(Horizontal(places[i], Vector3(0.f)), 6.5f) << i;
        // Comparing each place only with the earlier ones covers every pair once, 990 pairs for 45
        // places.
        for (size_t j = 0; j < i; ++j) EXPECT_GE(Horizontal(places[i], places[j]), 1.2f) << i << " and " << j << " crowd";
    }
}

TEST_F(ContentTest, RingLiesFlat) {
    GameObject* ring = Copy("annulusQuad");
    ASSERT_NE(ring, nullptr);
    // A spot away from the origin, at the bridges' height, shows that the ring follows its
    // transform and isn't built in world coordinates.
    ring->transform()->SetPosition({3.f, 1.6f, -2.f});
    Game::AnnulusQuad* quad = ring->GetComponent<Game::AnnulusQuad>();
    quad->InitAndBuild(10.f);
    ASSERT_NE(quad->ringMesh(), nullptr);
    for (const Vector3& v : quad->ringMesh()->vertices()) {
        // Flatness is judged in world space, so any rotation the template carries counts along
        // with the mesh's own shape.
        const Vector3 world = ring->transform()->TransformPoint(v);
        EXPECT_NEAR(world.y, 1.6f, 1e-4f);
    }
    EXPECT_NE(ring->GetComponent<MeshRenderer>()->sharedMaterial(), nullptr);
}

}  // namespace
}  // namespace Testing
