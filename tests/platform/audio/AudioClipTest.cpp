// Clips: the file's own length, frequency, channels and samples, with no sound device; files that
// are not sound are refused with their name.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "tests/platform/assets/ResourceFolder.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

using namespace Engine;

namespace Testing {
namespace {

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(BH_AUDIO_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class AudioClipTest : public EngineTest {};

TEST_F(AudioClipTest, FactsComeFromTheFile) {
    struct Case {
        const char* name;
        std::string bytes;
        int frequency, channels;
        int64_t samples;
        float length;
    };
    // Samples are counted per channel, not in total: the stereo file has 4410 at 44100 Hz and
    // lasts 0.1 s, although it stores 8820 values. The last WAV uses 8 bits per sample, which must
    // not change its length of 11025 / 11025 = 1 s. The Ogg file's expected length is about 0.25
    // s.
    const Case cases[] = {
        {"mono16.wav", SilentWav(8000, 1, 4000), 8000, 1, 4000, 0.5f},
        {"stereo16.wav", SilentWav(44100, 2, 4410), 44100, 2, 4410, 0.1f},
        {"mono8.wav", SilentWav(11025, 1, 11025, 8), 11025, 1, 11025, 1.f},
        {"tone.ogg", ReadFixture("tone.ogg"), 22050, 1, 5512, 5512.f / 22050.f},
    };
    for (const Case& c : cases) {
        auto clip = AudioClip::LoadFromMemory(c.bytes, c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_EQ(clip->frequency(), c.frequency) << c.name;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->samples(), c.samples) << c.name;
        EXPECT_FLOAT_EQ(clip->length(), c.length) << c.name;
    }
}

// Works like ReadFixture on the fuzzing corpus folder; here too a missing file gives an empty
// string.
std::string FuzzSeed(const std::string& name) {
    std::ifstream in(std::string(BH_FUZZ_CORPUS) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(AudioClipTest, NonSoundFilesAreRefusedWithTheirName) {
    const std::string tone = ReadFixture("tone.ogg");
    std::string damagedOgg = tone;   // a page of sound data with a wrong checksum
    // Inverts eight bytes, from 200 to 193 before the end. The length stays the same, so the
    // damage shows in the page's checksum and not as a cut-off file.
    for (size_t i = damagedOgg.size() - 200; i < damagedOgg.size() - 192; ++i) damagedOgg[i] = static_cast<char>(~damagedOgg[i]);
    std::string wavClaiming4GB = SilentWav(8000, 1, 10);
    // Bytes 40 to 43 of the header hold the size in little-endian order, so this claims 4294967280
    // bytes for ten samples. The reader must compare the claim with the bytes it was given.
    wavClaiming4GB.replace(40, 4, "\xf0\xff\xff\xff");   // the data chunk's size
    const std::string huge = FuzzSeed("Ogg/stb-vorbis-huge-allocation.ogg");
    // A missing seed would read as empty and be refused for another reason, so the size is checked
    // first.
    ASSERT_GT(huge.size(), 2000u);
    // Messages that stop after an opening bracket leave the detail inside it open; the others fix
    // the reason too. The RIFF row gives its length of 20, because its size field contains zero
    // bytes that would otherwise end the string early.
    const std::pair<std::string, std::string> cases[] = {
        {"text", "AudioClip: \"a.wav\" is neither a WAV nor an Ogg Vorbis file"},
        {std::string("RIFF\x10\0\0\0WAVEjunkjunk", 20), "AudioClip: \"a.wav\" is not a readable WAV file ("},
        {wavClaiming4GB, "AudioClip: \"a.wav\" is not a readable WAV file (a chunk runs past the end of the file)"},
        {SilentWav(8000, 1, 400).substr(0, 100), "AudioClip: \"a.wav\" is not a readable WAV file (a chunk runs past the end of the file)"},
        {SilentWav(8000, 0, 0), "AudioClip: \"a.wav\" is not a readable WAV file ("},
        {tone.substr(0, 40), "AudioClip: \"a.wav\" is not a readable Ogg Vorbis file (error "},
        {tone.substr(0, tone.size() / 2), "AudioClip: \"a.wav\" is not a readable Ogg Vorbis file ("},
        {damagedOgg, "AudioClip: \"a.wav\" is not a readable Ogg Vorbis file (no samples)"},
        {huge, "AudioClip: \"a.wav\" is not a readable Ogg Vorbis file ("},   // took a decoder down once
    };
    for (const auto& [bytes, message] : cases) {
        try {
            AudioClip::LoadFromMemory(bytes, "a.wav");
            // Reached only when the bytes were accepted; the expected message tells which row it
            // was.
            ADD_FAILURE() << "accepted: " << message;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith(message));
        }
    }
}

TEST_F(AudioClipTest, ResourcesLoadWavAndOggByPath) {
    ResourceFolder folder;
    folder.Write("resources/Sounds/good.wav", SilentWav(8000, 1, 800));
    folder.Write("resources/Sounds/tone.ogg", ReadFixture("tone.ogg"));
    folder.Write("resources/Sounds/bad.wav", "nothing");

    auto good = Resources::Load<AudioClip>("Sounds/good");
    ASSERT_NE(good, nullptr);
    // The clip is named after the last part of the path, without its extension.
    EXPECT_EQ(good->name(), "good");
    EXPECT_FLOAT_EQ(good->length(), 0.1f);
    ASSERT_NE(Resources::Load<AudioClip>("Sounds/tone"), nullptr);
    // LoadFromMemory throws for such bytes, but a load through Resources turns that into a null
    // result and one logged error.
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/bad"), nullptr);
    ASSERT_EQ(logs.size(), 1u);
    // The path appears twice because Resources puts its own prefix before the clip's message,
    // which names the file as well.
    EXPECT_EQ(logs[0].message, "Resources: resources/Sounds/bad.wav: AudioClip: \"resources/Sounds/bad.wav\" is neither a WAV nor an Ogg Vorbis file");
}

}  // namespace
}  // namespace Testing
