// The sound generator's WAV files: readable headers, sizes that agree, no clipping, clean edges,
// the intended lengths, and committed clips that are what the tool writes today.
#include "tools/soundgen/SoundGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t U16(const std::vector<unsigned char>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::string Tag(const std::vector<unsigned char>& b, std::size_t at)
{
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

struct Case
{
    const char* name;
    double minSeconds;
    double maxSeconds;
};

// Intended lengths: a tick, a pluck, a two-note chime, an arpeggio, a fanfare, a pop with a tail.
constexpr Case kCases[] = {
    {"click", 0.04, 0.08}, {"good", 0.20, 0.30}, {"perfect", 0.35, 0.45},
    {"comb", 0.45, 0.55},  {"level", 1.10, 1.30}, {"peng", 0.55, 0.65},
};

void ExpectPlayableClip(const fs::path& file, const Case& c)
{
    SCOPED_TRACE(file.string());
    const std::vector<unsigned char> b = ReadBytes(file);
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(U32(b, 16), 16u);      // PCM format chunk
    EXPECT_EQ(U16(b, 20), 1);        // PCM
    EXPECT_EQ(U16(b, 22), 1);        // mono
    EXPECT_EQ(U32(b, 24), 44100u);
    EXPECT_EQ(U32(b, 28), 88200u);   // byte rate
    EXPECT_EQ(U16(b, 32), 2);        // block align
    EXPECT_EQ(U16(b, 34), 16);       // bits per sample
    EXPECT_EQ(Tag(b, 36), "data");
    const std::uint32_t dataSize = U32(b, 40);
    ASSERT_EQ(dataSize, b.size() - 44);
    ASSERT_EQ(dataSize % 2, 0u);

    const std::size_t count = dataSize / 2;
    const double seconds = static_cast<double>(count) / 44100.0;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);

    int peak = 0;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(U16(b, 44 + 2 * i)))));
    EXPECT_GE(peak, 21900);  // about -3.5 dBFS: audible at the level of the others
    EXPECT_LE(peak, 23500);  // about -2.9 dBFS: headroom, far from clipping

    // A clip that starts or stops away from zero clicks when played.
    const auto first = static_cast<std::int16_t>(U16(b, 44));
    const auto last = static_cast<std::int16_t>(U16(b, 44 + 2 * (count - 1)));
    EXPECT_LE(std::abs(first), 300);
    EXPECT_LE(std::abs(last), 300);
}

class SoundGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Folder = fs::temp_directory_path() / (std::string("soundgen_") + info->name() + "_" +
                                                std::to_string(static_cast<long>(::getpid())));
        fs::remove_all(m_Folder);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    fs::path m_Folder;  // absent at the start of each test, removed afterwards
};

TEST_F(SoundGenTest, EveryClipIsAPlayableWavOfItsIntendedLength)
{
    std::ostringstream log;
    ASSERT_TRUE(Tools::WriteAllClips(m_Folder / "Sounds", log)) << log.str();
    ASSERT_EQ(Tools::ClipNames().size(), std::size(kCases));
    for (const Case& c : kCases)
        ExpectPlayableClip(m_Folder / "Sounds" / (std::string(c.name) + ".wav"), c);
}

// Catches stale committed clips and any run-to-run variation (a time seed, uninitialised state).
// One step of slack per sample allows for last-digit differences between maths libraries.
TEST_F(SoundGenTest, CommittedClipsMatchAFreshRun)
{
    std::ostringstream log;
    ASSERT_TRUE(Tools::WriteAllClips(m_Folder, log)) << log.str();
    for (const Case& c : kCases)
    {
        const std::string file = std::string(c.name) + ".wav";
        const std::vector<unsigned char> fresh = ReadBytes(m_Folder / file);
        const std::vector<unsigned char> committed = ReadBytes(fs::path(BH_SOURCE_DIR) / "assets/resources/Sounds" / file);
        ASSERT_EQ(fresh.size(), committed.size()) << file;
        ASSERT_GE(fresh.size(), 44u) << file;
        EXPECT_TRUE(std::equal(fresh.begin(), fresh.begin() + 44, committed.begin())) << file;
        int worst = 0;
        for (std::size_t at = 44; at + 1 < fresh.size(); at += 2)
            worst = std::max(worst, std::abs(static_cast<std::int16_t>(U16(fresh, at)) - static_cast<std::int16_t>(U16(committed, at))));
        EXPECT_LE(worst, 1) << file << ": regenerate with `soundgen` and commit the clips";
    }
}

TEST_F(SoundGenTest, UnwritableFolderIsReportedAsFailure)
{
    std::ofstream(m_Folder) << "a file where the folder should go";
    std::ostringstream log;
    EXPECT_FALSE(Tools::WriteAllClips(m_Folder / "Sounds", log));
    EXPECT_NE(log.str().find("cannot create"), std::string::npos) << log.str();
}

}  // namespace
