/*
 * Plays clips from bundles placed in the download cache and follows the players that SoundSystem
 * hands out. A player from Play stays counted as playing until the caller stops it, even after its
 * clip has ended; one from PlayOneShot goes back to the pool by itself. Players are reused, so the
 * tests also check that nothing from one hand-out, such as a listener or a pending return, reaches
 * the next. Time passes only through Step and RunFor, and the clip lengths are chosen to fall
 * between those steps.
 */
#include "tests/framework/content/ContentFixture.h"

#include "framework/content/SoundSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

#include <cstring>

using namespace Testing;
using Framework::SoundObject;
using Framework::SoundSystem;
using B = Engine::AssetBundleManifest::Bundle;

namespace {

// A mono 16-bit WAV of `seconds` of silence.
std::string Wav(float seconds) {
    // For 0.25 s: 0.25 * 22050 is cut to 5512 samples, or 11024 bytes. The clip is thus a trace
    // shorter than asked, and its length is compared with a tolerance.
    const uint32_t rate = 22050, samples = static_cast<uint32_t>(seconds * rate), data = samples * 2;
    std::string w = "RIFF";
    // Copies the number's bytes as they lie in memory; WAV wants little-endian, so this relies on
    // a little-endian machine.
    auto u32 = [&](uint32_t v) { w.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { w.append(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + data);
    w += "WAVEfmt ";
    // In order: chunk size 16, PCM, one channel, sample rate, bytes per second, 2 bytes per sample
    // frame, 16 bits per sample.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    w += "data";
    u32(data);
    w.append(data, '\0');
    return w;
}

class SoundSystemTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        PutBundle("sounds/click.bundle", {{"sounds/click", "sounds/click.wav", "AudioClip", Wav(0.25f)}});
        // The bundle is valid, but its clip is called other, not empty, so looking for a clip by
        // the bundle's name finds nothing.
        PutBundle("sounds/empty.bundle", {{"sounds/other", "sounds/other.wav", "AudioClip", Wav(0.1f)}});
        PutBundle("tap.bundle", {{"tap", "tap.wav", "AudioClip", Wav(0.1f)}});   // at the archive's root
        PutManifest({B{"sounds/click.bundle", {}, {}}, B{"sounds/empty.bundle", {}, {}}, B{"tap.bundle", {}, {}}});
        Framework::AssetSystem::Init(kAssetURL, kManifest);
    }
};

TEST_F(SoundSystemTest, PlaysTheBundlesClipOnAPlayerTheCallerGivesBack) {
    SoundObject* player = SoundSystem::Play("sounds/click.bundle", true);
    ASSERT_NE(player, nullptr);
    Engine::AudioSource* source = player->audioSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip->name(), "click");
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume, 1.f);
    EXPECT_NEAR(source->clip->length(), 0.25f, 1e-3f);
    Step();
    EXPECT_TRUE(source->isPlaying());
    // Four times the clip's length, so only looping can keep it playing.
    RunFor(1.f);
    EXPECT_TRUE(source->isPlaying()) << "looping, until the caller stops it";
    EXPECT_EQ(SoundSystem::instance()->playingCount(), 1u);

    int stops = 0;
    player->onStopEvent.Subscribe([&](SoundObject* stopped) { stops += stopped == player; });
    player->Stop(false);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(player->onStopEvent.Empty()) << "fired once, then cleared";
    EXPECT_EQ(SoundSystem::instance()->playingCount(), 0u);
    // Getting the same pointer back shows that Stop returned the player to the pool and that Play
    // prefers a free one.
    EXPECT_EQ(SoundSystem::Play("sounds/click.bundle", false), player) << "back in the pool, handed out again";
    EXPECT_EQ(player->transform()->parent(), SoundSystem::instance()->transform());
    EXPECT_EQ(SoundSystem::instance()->playingCount(), 1u);
    player->Stop(false);
    EXPECT_EQ(stops, 1) << "a listener of the last hand-out hears nothing of this one";
    EXPECT_EQ(SoundSystem::instance()->playingCount(), 0u);
}

TEST_F(SoundSystemTest, ClipsAndTheirPlayersAreNamedByTheAssetName) {
    // The clip's name is the bundle's path without folder and extension; tap.bundle covers a path
    // that has no folder to remove.
    for (const auto& [bundle, name] : {std::pair{"sounds/click.bundle", "click"}, std::pair{"tap.bundle", "tap"}}) {
        SoundObject* player = SoundSystem::Play(bundle, false);
        ASSERT_NE(player, nullptr) << bundle;
        EXPECT_EQ(player->audioSource()->clip->name(), name);
        EXPECT_EQ(player->gameObject()->name(), name);
        player->Stop(false);
    }
}

TEST_F(SoundSystemTest, AOneShotPlayerGoesBackByItselfWhenItsClipHasPlayed) {
    SoundSystem* sounds = SoundSystem::instance();
    SoundObject* click = SoundSystem::PlayOneShot("sounds/click.bundle");   // 0.25 s
    ASSERT_NE(click, nullptr);
    EXPECT_FALSE(click->audioSource()->loop);
    RunFor(0.2f);
    EXPECT_EQ(sounds->playingCount(), 1u);
    // 0.2 + 0.1 = 0.3 s is past the clip's 0.25 s, while the check before it fell short of the
    // end.
    RunFor(0.1f);
    EXPECT_EQ(sounds->playingCount(), 0u) << "back in the pool";

    click = SoundSystem::PlayOneShot("sounds/click.bundle");
    click->Pause();                              // a paused one waits for its end
    RunFor(1.f);
    EXPECT_EQ(sounds->playingCount(), 1u);
    click->UnPause();
    // The clip was paused before any frame ran, so its full 0.25 s is still to come.
    RunFor(0.3f);
    EXPECT_EQ(sounds->playingCount(), 0u);

    // Stopped early, then handed to a caller of Play: that caller's player is left alone.
    click = SoundSystem::PlayOneShot("sounds/click.bundle");
    click->Stop(false);
    SoundObject* music = SoundSystem::Play("sounds/click.bundle", false);
    EXPECT_EQ(music, click);
    // Long past the end of the stopped one-shot. If its automatic return were still pending, it
    // would take the player away from its new owner.
    RunFor(1.f);
    EXPECT_EQ(sounds->playingCount(), 1u) << "a Play player is the caller's to stop";
    music->Stop(false);
    EXPECT_EQ(SoundSystem::PlayOneShot("sounds/empty.bundle"), nullptr);
    EXPECT_EQ(sounds->playingCount(), 0u);
}

TEST_F(SoundSystemTest, AMissingClipIsReportedAndTakesNoPlayer) {
    EXPECT_EQ(SoundSystem::Play("sounds/empty.bundle", false), nullptr) << "the bundle holds no clip named empty";
    EXPECT_TRUE(Logged("Can't find out sound asset:sounds/empty.bundle.", Engine::LogType::Error));
    // This bundle is not in the manifest at all, yet it is reported with the same message as a
    // bundle without the clip.
    EXPECT_EQ(SoundSystem::GetAsset("sounds/none.bundle"), nullptr);
    EXPECT_TRUE(Logged("Can't find out sound asset:sounds/none.bundle.", Engine::LogType::Error));
    EXPECT_EQ(SoundSystem::instance()->playingCount(), 0u);
}

TEST_F(SoundSystemTest, DestroyingTheSoundSystemDestroysItsPlayers) {
    Engine::Ref<Engine::GameObject> playing = SoundSystem::Play("sounds/click.bundle", false)->gameObject();
    // The first player is still in use, so this is a second one. Stopping it gives the test one
    // busy and one pooled player, and both must go.
    SoundObject* stopped = SoundSystem::Play("sounds/click.bundle", false);
    Engine::Ref<Engine::GameObject> free = stopped->gameObject();
    stopped->Stop(false);
    Engine::Object::Destroy(SoundSystem::instance()->gameObject());
    Step();
    EXPECT_FALSE(playing);
    EXPECT_FALSE(free);
}

}  // namespace
