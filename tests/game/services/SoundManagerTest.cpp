/*
 * Runs the sound manager against silent clips of known length in a temporary resource folder and
 * watches how many players are busy as time passes. The fixture lays out clips and empty
 * preferences first and initialises the manager last, because that step reads the stored switches
 * and reports absent clips. The tests then play sounds and flip switches, checking the player
 * count, the manager's child objects and the stored preferences.
 */
#include "game/services/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/platform/assets/ResourceFolder.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/EngineTest.h"

#include <filesystem>

#include <unistd.h>

using namespace Engine;
using Game::SoundManager;

namespace {

class SoundManagerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_SavedData = Application::persistentDataPath();
        m_Data = std::filesystem::temp_directory_path() / ("bh-sound-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would bring its old preferences
        // along.
        std::filesystem::remove_all(m_Data);
        std::filesystem::create_directories(m_Data);
        Application::SetPersistentDataPath(m_Data.string());
        // Has to follow the path change, so that the preferences come from the new, empty folder.
        PlayerPrefs::Reload();
        // Clip lengths tell the players apart: good 0.25 s, perfect 0.5 s, the others 0.1 s.
        folder.Write("resources/Sounds/good.wav", Testing::SilentWav(8000, 1, 2000));
        // 4000 samples at 8000 per second make 0.5 s.
        folder.Write("resources/Sounds/perfect.wav", Testing::SilentWav(8000, 1, 4000));
        for (const char* name : {"comb", "click", "peng"})
            folder.Write(std::string("resources/Sounds/") + name + ".wav", Testing::SilentWav(8000, 1, 800));
        // "level" is left out: a build that lacks a clip.
        sounds = SoundManager::instance();
        sounds->InitSoundManager();
    }
    void TearDown() override {
        Application::SetPersistentDataPath(m_SavedData);
        // Reloaded after the path is back, so that switches stored by a test don't reach the next
        // one.
        PlayerPrefs::Reload();
        std::filesystem::remove_all(m_Data);
        EngineTest::TearDown();
    }

    Testing::ResourceFolder folder;
    SoundManager* sounds = nullptr;

private:
    std::string m_SavedData;
    std::filesystem::path m_Data;
};

TEST_F(SoundManagerTest, AFreshInstallHasBothSwitchesOn) {
    EXPECT_TRUE(sounds->isOpenSound);
    EXPECT_TRUE(sounds->isOpenMusic);
    // Only five files were written: the absent clip still counts in the list.
    EXPECT_EQ(sounds->AllAudioClips().size(), 6u);
}

TEST_F(SoundManagerTest, EachOneShotPlayerReturnsWhenItsOwnClipHasPlayed) {
    std::vector<std::string> played;
    Event<const std::string&>::Handler watch([&](const std::string& path) { played.push_back(path); });
    sounds->onPlayed.Subscribe(watch);
    sounds->Play(sounds->good, 1.f, false);
    sounds->Play(sounds->perfect, 1.f, false);   // the same frame: a second player
    EXPECT_EQ(sounds->playingCount(), 2);
    EXPECT_EQ(AudioSystem::playingCount(), 2);
    EXPECT_EQ(played, (std::vector<std::string>{"Sounds/good", "Sounds/perfect"}));
    RunFor(0.3f);
    EXPECT_EQ(sounds->playingCount(), 1);        // good's 0.25 s are over
    // 0.55 s in all, past the 0.5 s of the longer clip.
    RunFor(0.25f);
    EXPECT_EQ(sounds->playingCount(), 0);
    // The players are reused: the next sound takes one back from the pool.
    const size_t objects = sounds->transform()->childCount();
    sounds->Play(sounds->comb, 1.f, false);
    // An unchanged child count shows that no new player object was made.
    EXPECT_EQ(sounds->transform()->childCount(), objects);
}

TEST_F(SoundManagerTest, SoundSwitchOffSilencesOneShotsButNotMusic) {
    // The setter takes no value: it flips the switch and returns the new state, here from on to
    // off.
    EXPECT_FALSE(sounds->OnSetSound());
    int played = 0;
    Event<const std::string&>::Handler watch([&](const std::string&) { ++played; });
    sounds->onPlayed.Subscribe(watch);
    sounds->Play(sounds->click, 1.f, false);
    EXPECT_EQ(played, 0);
    EXPECT_EQ(sounds->playingCount(), 0);        // no player taken
    EXPECT_EQ(sounds->transform()->childCount(), 0);
    // Looping sounds follow the music switch, so this one plays although sound is off.
    sounds->Play(sounds->peng, 1.f, true);
    EXPECT_EQ(sounds->playingCount(), 1);
    // Ten times the clip's 0.1 s, so a one-shot would have ended long ago.
    RunFor(1.f);
    EXPECT_EQ(sounds->playingCount(), 1);        // a loop has no end of its own
    EXPECT_TRUE(sounds->OnSetMusic() == false);  // music off stops it
    EXPECT_EQ(sounds->playingCount(), 0);
    sounds->Play(sounds->peng, 1.f, true);
    EXPECT_EQ(sounds->playingCount(), 0);
}

TEST_F(SoundManagerTest, TogglingTwiceStoresOnAgain) {
    sounds->OnSetSound();
    // The default of -1 tells a key that was never stored from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("isOpenSound", -1), 0);
    EXPECT_TRUE(sounds->OnSetSound());
    EXPECT_EQ(PlayerPrefs::GetInt("isOpenSound", -1), 1);
    sounds->OnSetMusic();
    // Sound was flipped twice and music once, so the stored values read back as on and off.
    sounds->InitSoundManager();                  // as the next start-up reads them
    EXPECT_TRUE(sounds->isOpenSound);
    EXPECT_FALSE(sounds->isOpenMusic);
}

TEST_F(SoundManagerTest, AMissingClipPlaysNothingAndTakesNoPlayer) {
    // Already logged during SetUp, before anything is played.
    EXPECT_EQ(CountLogged("The sound clip \"Sounds/level\" is missing from the resources: it stays silent."), 1);
    sounds->Play(sounds->level, 1.f, false);
    EXPECT_EQ(sounds->playingCount(), 0);
    EXPECT_EQ(sounds->transform()->childCount(), 0);
}

}  // namespace
