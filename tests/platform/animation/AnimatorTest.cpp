// Animators: triggers (also from any state), exit times and cross-fades move the state machine;
// the current state's clip poses the children; enabling starts over in the default state.
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Time.h"
#include "tests/platform/assets/ResourceFolder.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace Testing {
namespace {

// Idle bobs the body up and down (1 s loop); Run slides it along x (0.5 s loop); Jump lifts it
// once (0.5 s) and then goes back to Idle; Sit is only reachable from Idle.
const char* kController = R"({
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": "anim/idle"},
    {"name": "Run", "clip": {"wrap": "Loop", "curves": [{"path": "body", "property": "localPosition", "keys": [[0, 0, 0, 0], [0.5, 2, 0, 0]]}]}},
    {"name": "Jump", "clip": {"curves": [{"path": "body", "property": "localPosition", "keys": [[0, 0, 0, 0], [0.5, 0, 2, 0]]}]}},
    {"name": "Sit", "speed": 2}
  ],
  "transitions": [
    {"from": "Any", "to": "Jump", "trigger": "Jump"},
    {"from": "Any", "to": "Run", "trigger": "Run", "duration": 0.2},
    {"from": "Any", "to": "Idle", "trigger": "Idle", "canTransitionToSelf": false},
    {"from": "Jump", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Sit", "trigger": "Sit"}
  ],
  "triggers": ["Wave"]
})";

const char* kIdle = R"({"wrap": "Loop", "curves": [
  {"path": "body", "property": "localPosition", "keys": [[0, 0, 0, 0], [0.5, 0, 1, 0], [1, 0, 0, 0]]},
  {"path": "", "property": "localEulerAngles", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]}]})";

class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder.Write("resources/anim/idle.anim", kIdle);
        folder.Write("resources/anim/animal.controller", kController);
        controller = Resources::Load<AnimatorController>("anim/animal");
        ASSERT_NE(controller, nullptr);

        GameObject* go = GameObject::Create("animal");
        body = GameObject::Create("body")->transform();
        body->SetParent(go->transform(), false);
        animator = go->AddComponent<Animator>();
        animator->controller = controller;
    }

    std::string State() const { return std::string(animator->GetCurrentAnimatorStateInfo().name); }
    float Normalized() const { return animator->GetCurrentAnimatorStateInfo().normalizedTime; }

    ResourceFolder folder;
    std::shared_ptr<AnimatorController> controller;
    Animator* animator = nullptr;
    Transform* body = nullptr;
};

TEST_F(AnimatorTest, TriggersAndExitTimesMoveTheStateMachine) {
    struct Step_ {
        const char* trigger;   // set before the frames run; "" for none
        int frames;
        const char* state;     // afterwards
    };
    const Step_ steps[] = {
        {"", 1, "Idle"},
        {"Jump", 1, "Jump"},     // from any state
        {"", 29, "Jump"},        // 0.5 s once clip: normalized 1 after 30 frames in it
        {"", 1, "Idle"},         // exit time reached
        {"Run", 1, "Idle"},      // cross-fading to Run...
        {"", 12, "Run"},         // ...done after 0.2 s
        {"Sit", 5, "Run"},       // Sit leads only from Idle: the trigger waits, set
        {"Idle", 1, "Idle"},     // from any state
        {"", 1, "Sit"},          // the waiting Sit is taken now
        {"Idle", 1, "Idle"},
        {"Idle", 10, "Idle"},    // no transition to itself: this trigger waits...
        {"Jump", 1, "Jump"},
        {"", 1, "Idle"},         // ...and takes the animator back as soon as it left
    };
    Step();   // the animator stage enters the default state
    for (const Step_& s : steps) {
        if (*s.trigger) animator->SetTrigger(s.trigger);
        Step(s.frames);
        EXPECT_EQ(State(), s.state) << "after " << s.trigger << " and " << s.frames << " frames";
    }
    EXPECT_FALSE(animator->IsTriggerSet("Idle"));
    EXPECT_FALSE(animator->IsTriggerSet("Sit"));
}

TEST_F(AnimatorTest, ResetTriggerForgetsAndUnknownTriggersWarn) {
    Step();
    animator->SetTrigger("Wave");   // declared, used by no transition: stays set
    EXPECT_TRUE(animator->IsTriggerSet("Wave"));
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    Step(3);
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(animator->IsTriggerSet("Wave"));
    animator->SetTrigger("Fly");
    EXPECT_TRUE(Logged("Animator.SetTrigger: \"animal\" has no trigger \"Fly\".", LogType::Warning));
}

TEST_F(AnimatorTest, TheCurrentClipPosesTheChildrenAndLoops) {
    Step(30);   // Idle at 0.5 s: the body at the top, the object turned 45 degrees
    EXPECT_NEAR(body->localPosition().y, 1.f, 1e-4f);
    EXPECT_NEAR(animator->transform()->localEulerAngles().y, 45.f, 1e-2f);
    EXPECT_NEAR(Normalized(), 0.5f, 1e-4f);
    Step(45);   // 1.25 s: the second loop, a quarter in
    EXPECT_NEAR(body->localPosition().y, 0.5f, 1e-4f);
    EXPECT_NEAR(Normalized(), 1.25f, 1e-4f) << "normalized time counts the loops";

    animator->SetTrigger("Jump");
    Step(16);   // 15 frames into the jump: 0.25 s of 0.5
    EXPECT_NEAR(body->localPosition().y, 1.f, 1e-4f);
    EXPECT_NEAR(body->localPosition().x, 0.f, 1e-6f);
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheOldPoseToTheNew) {
    animator->Play("Run", 0.5f);   // body at x = 1
    Step();
    animator->Play("Idle");
    Step();
    animator->CrossFade("Jump", 0.2f);
    Step(6);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "Jump");
    // Half-way: Idle (7 frames in, rising 2 units a second) blended half-way toward Jump (6 frames, 4 a second).
    const float idleY = 2.f * 7.f / 60.f, jumpY = 4.f * 6.f / 60.f;
    EXPECT_NEAR(body->localPosition().y, idleY + (jumpY - idleY) * 0.5f, 1e-4f);
    EXPECT_NEAR(body->localPosition().x, 0.f, 1e-4f) << "Idle sets x, so Run's pose is gone";
    Step(6);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(State(), "Jump");
    EXPECT_NEAR(body->localPosition().y, 4.f * 12.f / 60.f, 1e-4f);
}

TEST_F(AnimatorTest, EnablingStartsOverInTheDefaultStateWithNoTrigger) {
    Step();
    animator->SetTrigger("Run");
    Step(20);
    animator->SetTrigger("Sit");
    animator->gameObject()->SetActive(false);
    animator->gameObject()->SetActive(true);
    EXPECT_EQ(State(), "Idle");
    EXPECT_NEAR(Normalized(), 0.f, 1e-6f);
    EXPECT_FALSE(animator->IsTriggerSet("Sit"));
    Step(3);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, SpeedAndUnscaledTime) {
    animator->speed = 2.f;
    Step(15);
    EXPECT_NEAR(Normalized(), 0.5f, 1e-4f);
    Time::SetTimeScale(0.f);
    Step(15);
    EXPECT_NEAR(Normalized(), 0.5f, 1e-4f) << "paused game, paused animator";
    animator->unscaledTime = true;
    Step(15);
    EXPECT_NEAR(Normalized(), 1.f, 1e-4f);
    Time::SetTimeScale(1.f);
    animator->Play("Sit");
    Step();
    EXPECT_EQ(State(), "Sit");
    animator->Play("Swim");
    EXPECT_TRUE(Logged("Animator.Play: \"animal\" has no state \"Swim\".", LogType::Warning));
}

TEST_F(AnimatorTest, TemplateCopiesAnimateTheirOwnChildren) {
    folder.Write("resources/animal.json", R"({"components": [{"type": "Animator", "fields": {"controller": {"asset": "anim/animal"}}}],
                                              "children": [{"name": "body"}]})");
    GameObject* copy = Instantiate(Resources::Load<GameObject>("animal"));
    auto* a = copy->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->controller, controller);
    Step(30);
    EXPECT_NEAR(copy->transform()->Find("body")->localPosition().y, 1.f, 1e-4f);
    EXPECT_NEAR(body->localPosition().y, 1.f, 1e-4f);
    EXPECT_NEAR(Resources::Load<GameObject>("animal")->transform()->Find("body")->localPosition().y, 0.f, 1e-6f)
        << "the template sleeps";
}

TEST_F(AnimatorTest, SteadyFramesAllocateNothing) {
    auto round = [&] {
        animator->SetTrigger("Run");
        Step(20);
        animator->SetTrigger("Jump");
        Step(40);
        (void)animator->GetCurrentAnimatorStateInfo().IsName("Idle");
    };
    round();   // warm: every table sized
    AllocationCounter counter;
    for (int i = 0; i < 3; ++i) round();
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_EQ(State(), "Idle");
}

struct BadController {
    const char* name;
    const char* json;
    const char* message;
};

class MalformedControllerTest : public AnimatorTest, public ::testing::WithParamInterface<BadController> {};

TEST_P(MalformedControllerTest, LoadsAsNothingWithOneError) {
    folder.Write("resources/bad.controller", GetParam().json);
    logs.clear();
    EXPECT_EQ(Resources::Load<AnimatorController>("bad"), nullptr);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedControllerTest,
    ::testing::Values(
        BadController{"UnknownState", R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "trigger": "t"}]})",
                      "Resources: resources/bad.controller at /transitions/0/to: no state named \"B\""},
        BadController{"NoCondition", R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
                      "Resources: resources/bad.controller at /transitions/0: a transition needs a \"trigger\", an \"exitTime\" or both"},
        BadController{"AnyWithoutTrigger", R"({"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A", "exitTime": 1}]})",
                      "Resources: resources/bad.controller at /transitions/0: a transition from \"Any\" needs a \"trigger\""},
        BadController{"MissingClip", R"({"states": [{"name": "A", "clip": "anim/none"}]})",
                      "Resources: resources/bad.controller at /states/0/clip: no animation clip \"anim/none\" in the resource folder"},
        BadController{"BadKey", R"({"states": [{"name": "A", "clip": {"curves": [{"property": "localScale", "keys": [[0, 1, 1]]}]}}]})",
                      "Resources: resources/bad.controller at /states/0/clip/curves/0/keys/0: expected a key [time, x, y, z], found an array"},
        BadController{"DuplicateState", R"({"states": [{"name": "A"}, {"name": "A"}]})",
                      "Resources: resources/bad.controller at /states/1/name: a second state named \"A\""}),
    [](const ::testing::TestParamInfo<BadController>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Testing
