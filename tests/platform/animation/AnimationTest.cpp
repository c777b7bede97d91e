// Clips and the named-clip Animation component: curve interpolation and wrap modes, and clip
// states with their own time, speed, length and enabled flag.
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "tests/platform/assets/ResourceFolder.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace Testing {
namespace {

// The smooth case at 0.5 works out as the midpoint 0.5 of the two key values plus an eighth of the
// starting slope 1, giving 0.625; the end slope 0 adds nothing.
TEST(AnimationCurveTest, InterpolatesBetweenKeysAndHoldsOutside) {
    struct Case {
        Interpolation interpolation;
        float time, expected;
    };
    // Keys (0, 0), (1, 1), (2, 0) on x.
    const Case cases[] = {
        {Interpolation::Linear, 0.5f, 0.5f}, {Interpolation::Linear, 1.5f, 0.5f}, {Interpolation::Linear, -1.f, 0.f},
        {Interpolation::Linear, 3.f, 0.f},   {Interpolation::Step, 0.99f, 0.f},   {Interpolation::Step, 1.5f, 1.f},
        {Interpolation::Smooth, 1.f, 1.f},   {Interpolation::Smooth, 0.5f, 0.625f},   // Hermite, slopes 1 and 0
    };
    for (const Case& c : cases) {
        AnimationClip clip;
        // Times and values are parallel lists, given out of order on purpose: the value 1 belongs
        // to time 1. The expected results hold only if the keys are sorted by time.
        clip.AddCurve("", AnimatedProperty::LocalPosition, {2.f, 0.f, 1.f}, {Vector4(0.f), Vector4(0.f), Vector4(1.f, 0, 0, 0)},
                      c.interpolation);
        EXPECT_NEAR(clip.curves()[0].Evaluate(c.time).x, c.expected, 1e-5f) << static_cast<int>(c.interpolation) << " at " << c.time;
        // The length is the latest key time, 2, and not the time listed last, 1.
        EXPECT_FLOAT_EQ(clip.length(), 2.f);
    }
}

TEST(AnimationCurveTest, WrapModesFoldThePlayTime) {
    struct Case {
        ClipWrap wrap;
        float time, local;
    };
    // For a clip of length 2, Once clamps 2.5 to 2, and Loop takes the remainder, so 4 lands on 0
    // and not on the end. PingPong repeats every 4 seconds and runs backward in the second half:
    // 2.5 becomes 4 - 2.5 = 1.5, and 4.5 becomes 0.5.
    const Case cases[] = {{ClipWrap::Once, 2.5f, 2.f}, {ClipWrap::Loop, 2.5f, 0.5f}, {ClipWrap::Loop, 4.f, 0.f},
                          {ClipWrap::PingPong, 2.5f, 1.5f}, {ClipWrap::PingPong, 4.5f, 0.5f}};
    for (const Case& c : cases) {
        AnimationClip clip;
        clip.AddCurve("", AnimatedProperty::LocalScale, {0.f, 2.f}, {Vector4(1.f), Vector4(2.f)}).SetWrap(c.wrap);
        EXPECT_NEAR(clip.LocalTime(c.time), c.local, 1e-5f) << static_cast<int>(c.wrap) << " at " << c.time;
    }
}

class AnimationTest : public EngineTest {
protected:
    // The clips and the object that refers to them are written before the load, which needs them
    // in the resource folder.
    void SetUp() override {
        EngineTest::SetUp();
        // Turns the child "arm" by 90 degrees about z in one second. No wrap is given, and the
        // tests expect it to play once.
        folder.Write("resources/anim/wave.anim",
                     R"({"curves": [{"path": "arm", "property": "localEulerAngles", "keys": [[0, 0, 0, 0], [1, 0, 0, 90]]}]})");
        // Turns the animated object itself, as the curve has no path: a full turn about y every
        // two seconds.
        folder.Write("resources/anim/spin.anim",
                     R"({"wrap": "Loop", "curves": [{"property": "localEulerAngles", "keys": [[0, 0, 0, 0], [2, 0, 360, 0]]}]})");
        // "spin" is named only as the default clip and "wave" only in the list, yet both count as
        // clips of the component.
        folder.Write("resources/waver.json", R"({"children": [{"name": "arm"}], "components": [{"type": "Animation", "fields": {
            "clip": {"asset": "anim/spin"}, "clips": [{"asset": "anim/wave"}], "playAutomatically": true}}]})");
        copy = Instantiate(Resources::Load<GameObject>("waver"));
        animation = copy->GetComponent<Animation>();
        arm = copy->transform()->Find("arm");
    }
    ResourceFolder folder;
    GameObject* copy = nullptr;
    Animation* animation = nullptr;
    Transform* arm = nullptr;
};

TEST_F(AnimationTest, StatesHaveTimeSpeedLengthAndEnabled) {
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetClipCount(), 2);
    EXPECT_TRUE(animation->IsPlaying("spin")) << "the default clip plays automatically";
    AnimationState* wave = (*animation)["wave"];
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->length(), 1.f);
    EXPECT_FALSE(wave->enabled);

    EXPECT_TRUE(animation->Play("wave"));
    EXPECT_FALSE(animation->IsPlaying("spin")) << "playing one clip stops the others";
    wave->speed = 2.f;
    // 15 frames at 60 a second are 0.25 s, doubled by the speed to 0.5 s of clip time, which puts
    // the arm at half of 90 degrees.
    Step(15);
    EXPECT_NEAR(wave->time, 0.5f, 1e-4f);
    EXPECT_NEAR(wave->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(arm->localEulerAngles().z, 45.f, 1e-2f);
    Step(15);
    EXPECT_FALSE(wave->enabled) << "a clip that plays once ends";
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_NEAR(arm->localEulerAngles().z, 90.f, 1e-2f) << "on its last pose";
    // Ending rewinds the state's time to 0 but leaves the arm at 90 degrees, so time and pose no
    // longer agree here.
    EXPECT_FLOAT_EQ(wave->time, 0.f);
}

TEST_F(AnimationTest, LoopingClipsGoOnUntilStopped) {
    AnimationState* spin = (*animation)["spin"];
    Step(150);   // 2.5 s of a 2 s loop
    EXPECT_TRUE(spin->enabled);
    // 2.5 s folds to 0.5 s of the 2 s loop, a quarter of the full turn.
    EXPECT_NEAR(copy->transform()->localEulerAngles().y, 90.f, 1e-2f);
    animation->Stop();
    EXPECT_FALSE(spin->enabled);
    // An unknown name is no hard failure: `Play` returns false and logs a warning with the
    // object's name, which has "(Clone)" added by `Instantiate`.
    EXPECT_FALSE(animation->Play("missing"));
    EXPECT_TRUE(Logged("Animation.Play: \"waver(Clone)\" has no clip \"missing\".", LogType::Warning));
}

}  // namespace
}  // namespace Testing
