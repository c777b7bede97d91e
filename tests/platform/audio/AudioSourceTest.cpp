// Sources under the null backend keep their own clock: a sound ends exactly at its clip's length,
// pauses hold their place, loops wrap, inactive sources are silent and go on when active again.
// One test opens SDL's dummy driver to run the same sources on real mixer channels.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "tests/platform/assets/ResourceFolder.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

#include <cstdlib>

using namespace Engine;

namespace Testing {
namespace {

// Seconds per step, used to turn a count of frames into an expected play position.
constexpr float kFrame = 1.f / 60.f;

// Tests advance time with Step, so positions depend on the number of frames and not on the real
// clock.
class AudioSourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        halfSecond = AudioClip::LoadFromMemory(SilentWav(8000, 1, 4000), "half.wav");   // 30 frames
        quarter = AudioClip::LoadFromMemory(SilentWav(8000, 1, 2000), "quarter.wav");   // 15 frames
    }
    // Close comes before the base class's teardown and puts the null backend back, so a device
    // opened by one test does not stay open for the next.
    void TearDown() override {
        AudioSystem::Close();
        EngineTest::TearDown();
    }

    // The object is inactive while the source is added and filled in, so the source first becomes
    // active with its clip, loop and playOnAwake already set. The object belongs to the active
    // scene; the caller gets a plain pointer and does not own it.
    AudioSource* MakeSource(const std::shared_ptr<AudioClip>& clip, bool loop = false) {
        GameObject* go = GameObject::Create("speaker");
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        s->loop = loop;
        go->SetActive(true);
        return s;
    }

    std::shared_ptr<AudioClip> halfSecond, quarter;
};

TEST_F(AudioSourceTest, IsPlayingTurnsFalseAtTheClipsLength) {
    AudioSource* s = MakeSource(halfSecond);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.f);
    // 29 frames are about 0.483 s of the 0.5 s clip. The next step is the 30th and reaches the
    // end.
    Step(29);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 29 * kFrame, 1e-5f);
    Step();
    EXPECT_FALSE(s->isPlaying());
    // A finished source goes back to the start, which is why the Play below begins from 0.
    EXPECT_FLOAT_EQ(s->time(), 0.f);
    EXPECT_EQ(AudioSystem::playingCount(), 0);
    s->Play();   // plays again from the start
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
    AudioSource* s = MakeSource(halfSecond);
    s->Play();
    Step(12);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // Longer than the whole clip, so a clock that ran on during the pause would have ended the
    // sound.
    Step(100);
    EXPECT_NEAR(s->time(), 12 * kFrame, 1e-5f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // 12 + 17 = 29 frames heard, one short of the end.
    Step(17);
    EXPECT_TRUE(s->isPlaying());
    Step();
    EXPECT_FALSE(s->isPlaying()) << "12 + 18 frames played";
    s->UnPause();
    EXPECT_FALSE(s->isPlaying()) << "a finished sound does not come back";
}

TEST_F(AudioSourceTest, LoopWrapsUntilStopped) {
    AudioSource* s = MakeSource(quarter, true);
    s->Play();
    // The clip is 15 frames long, so frame 20 is 5 frames into the second pass.
    Step(20);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 5 * kFrame, 1e-4f);
    // Forty whole passes; the source must neither end nor drop out over a long run.
    Step(600);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.f);
}

TEST_F(AudioSourceTest, AnInactiveSourceIsSilentAndGoesOnWhenActiveAgain) {
    AudioSource* s = MakeSource(halfSecond);
    s->Play();
    Step(10);
    // The pooled sound player's pause: deactivate the object, then pause the source.
    s->gameObject()->SetActive(false);
    // An inactive source reports that it is not playing, even before it is paused.
    EXPECT_FALSE(s->isPlaying());
    s->Pause();
    // Longer than the clip, to show that time does not run while the object is inactive.
    Step(50);
    s->gameObject()->SetActive(true);
    // Being inactive and being paused are separate states, so activating the object does not undo
    // the pause.
    EXPECT_FALSE(s->isPlaying()) << "still paused";
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 10 * kFrame, 1e-5f);

    // Deactivated while playing with no pause: it goes on when reactivated.
    s->gameObject()->SetActive(false);
    Step(50);
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // 10 frames were heard before, so 19 more make 29 and one further step ends the clip.
    Step(19);
    EXPECT_TRUE(s->isPlaying());
    Step();
    EXPECT_FALSE(s->isPlaying());

    // The object stays active here and just the component is disabled. Play must refuse this too,
    // with a warning and not an error.
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Logged("AudioSource.Play: \"speaker\" is inactive or disabled, so nothing plays.", LogType::Warning));
}

TEST_F(AudioSourceTest, SeveralSourcesPlayTogetherAndEachEndsOnItsOwn) {
    AudioSource* a = MakeSource(halfSecond);
    AudioSource* b = MakeSource(quarter);
    a->Play();
    Step(5);
    b->Play();
    EXPECT_EQ(AudioSystem::playingCount(), 2);
    // The quarter clip ends 15 frames after its own start, when the half-second clip has played 20
    // of its 30.
    Step(15);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(AudioSystem::playingCount(), 1);
    Step(10);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(AudioSystem::playingCount(), 0);
}

TEST_F(AudioSourceTest, SteadyFramesOfStartingAndEndingSoundsAllocateNothing) {
    std::vector<AudioSource*> sources;
    // Even indexes get the 30-frame clip, odd ones the 15-frame clip. The last source loops.
    for (int i = 0; i < 8; ++i) sources.push_back(MakeSource(i % 2 ? quarter : halfSecond, i == 7));
    // A round is 55 frames. Source 1 plays 10, is paused for 25 and finishes its last 5 in the
    // final 20. The other one-shot sounds end too, so the next round restarts them and calls Play
    // on the loop while it is still playing.
    auto round = [&] {
        for (AudioSource* s : sources) s->Play();
        Step(10);
        sources[1]->Pause();
        Step(25);
        sources[1]->UnPause();
        Step(20);
    };
    // The first round runs uncounted, so buffers that grow once on first use do not count against
    // the steady rounds.
    round();
    AllocationCounter counter;
    for (int i = 0; i < 3; ++i) round();
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_EQ(AudioSystem::playingCount(), 1) << "only the loop is left";
}

TEST_F(AudioSourceTest, SetTimeMovesThePlace) {
    AudioSource* s = MakeSource(halfSecond);
    s->SetTime(0.25f);
    s->Play();
    EXPECT_NEAR(s->time(), 0.25f, 1e-6f) << "a place set while stopped is where Play starts";
    // From 0.25 s there are 15 frames left in the half-second clip.
    Step(15);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    // Beyond the clip's 0.5 s; the place is limited to the end, which finishes the sound.
    s->SetTime(99.f);
    EXPECT_FALSE(s->isPlaying()) << "clamped to the end";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsCopiesOfATemplateButNotTheTemplate) {
    ResourceFolder folder;
    folder.Write("resources/Sounds/half.wav", SilentWav(8000, 1, 4000));
    folder.Write("resources/jingle.json", R"({"components": [{"type": "AudioSource", "fields": {
        "clip": {"asset": "Sounds/half"}, "volume": 0.5, "playOnAwake": true}}]})");
    GameObject* jingle = Resources::Load<GameObject>("jingle");
    ASSERT_NE(jingle, nullptr);
    // The template has playOnAwake set, but it sleeps in the store and so must not start.
    EXPECT_EQ(AudioSystem::playingCount(), 0);
    auto* copy = Instantiate(jingle)->GetComponent<AudioSource>();
    // The copy plays straight from Instantiate, with no Step in between.
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_FLOAT_EQ(copy->volume, 0.5f);
    // The copy's clip is the cached asset itself, not a second decoding of the file.
    EXPECT_EQ(copy->clip, Resources::Load<AudioClip>("Sounds/half"));
    Object::DestroyImmediate(copy->gameObject());
    EXPECT_EQ(AudioSystem::playingCount(), 0) << "a destroyed source stops";
}

TEST_F(AudioSourceTest, WithNoDeviceTheNullBackendStaysAndSaysSoOnce) {
    // SDL reads this variable when audio is opened; a driver name it does not know makes opening
    // fail even on a machine with sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(AudioSystem::OpenDevice());
    EXPECT_FALSE(AudioSystem::OpenDevice());
    // Cleared at once, because the environment is shared by all tests in the process.
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(AudioSystem::backend(), AudioBackend::Null);
    int told = 0;
    // rfind with position 0 can match only at the start of the message, so this counts lines that
    // begin with the prefix.
    for (const auto& l : logs) told += l.message.rfind("Audio: no sound device (", 0) == 0;
    EXPECT_LE(told, 1) << "said at most once per run (an earlier test may have said it)";
    AudioSource* s = MakeSource(quarter);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // The source plays on its own clock, so no mixer channel is needed.
    EXPECT_EQ(AudioSystem::channelsInUse(), 0);
}

TEST_F(AudioSourceTest, OnADeviceEachPlayingSourceHoldsOneMixerChannel) {
    // The dummy driver takes sound without playing it, so the device path can run on a machine
    // with no audio hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const bool opened = AudioSystem::OpenDevice();
    unsetenv("SDL_AUDIODRIVER");
    if (!opened) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    ASSERT_EQ(AudioSystem::backend(), AudioBackend::Device);

    AudioSource* a = MakeSource(halfSecond);
    AudioSource* b = MakeSource(quarter, true);
    a->Play();
    b->Play();
    EXPECT_EQ(AudioSystem::channelsInUse(), 2);
    // 0.2 s into a 0.25 s clip leaves 3 frames of the first pass before the loop starts again from
    // the beginning.
    b->SetTime(0.2f);   // a loop from a seek point: the rest once, then the whole clip
    a->Pause();
    EXPECT_EQ(AudioSystem::channelsInUse(), 2) << "a paused source keeps its channel";
    // Longer than the paused clip's 30 frames, so its sound would have ended if the pause had not
    // held.
    Step(40);
    EXPECT_TRUE(b->isPlaying());
    a->UnPause();
    Step(30);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(AudioSystem::channelsInUse(), 1) << "the finished one gave its channel back";
    std::vector<AudioSource*> many;
    // Twenty new sources and the loop that is still playing make the 21 channels expected below.
    for (int i = 0; i < 20; ++i) many.push_back(MakeSource(quarter));
    for (AudioSource* s : many) s->Play();
    EXPECT_EQ(AudioSystem::channelsInUse(), 21) << "channels grow past the first sixteen";
    // Closing stops what was playing, including the loop, which would never end by itself, and
    // gives all channels back.
    AudioSystem::Close();
    EXPECT_EQ(AudioSystem::backend(), AudioBackend::Null);
    EXPECT_EQ(AudioSystem::channelsInUse(), 0);
    EXPECT_FALSE(b->isPlaying());
}

}  // namespace
}  // namespace Testing
