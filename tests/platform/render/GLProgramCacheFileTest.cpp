// The shader program cache file: it reads back what was written and nothing else.
#include "platform/render/gl/GLProgramCacheFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;
namespace File = Engine::GLProgramCacheFile;

namespace {

// An ordinary binary, an empty one, and one of 300 bytes, whose length does not fit in a single
// byte.
std::vector<File::Binary> SomeBinaries() { return {{0x8A3B, {1, 2, 3, 4}}, {7, {}}, {0x8A3B, std::vector<unsigned char>(300, 0xAB)}}; }

TEST(GLProgramCacheFileTest, ReadsBackWhatWasWrittenUnderItsKeyAndCount) {
    const std::string file = File::Serialize("driver\nsources", SomeBinaries());
    const auto read = File::Parse(file, "driver\nsources", 3);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, SomeBinaries());
    EXPECT_FALSE(File::Parse(file, "driver\nother sources", 3)) << "another key";
    EXPECT_FALSE(File::Parse(file, "driver\nsources", 4)) << "another program count";
    EXPECT_FALSE(File::Parse(file + "x", "driver\nsources", 3)) << "bytes after the end";
    EXPECT_FALSE(File::Parse("", "driver\nsources", 3)) << "empty";
}

TEST(GLProgramCacheFileTest, EveryTruncationAndEveryChangedByteReadsAsNothing) {
    const std::string file = File::Serialize("key", SomeBinaries());
    for (size_t n = 0; n < file.size(); ++n) EXPECT_FALSE(File::Parse(file.substr(0, n), "key", 3)) << "cut at " << n;
    for (size_t at = 0; at < file.size(); ++at) {
        std::string changed = file;
        // Flipping one bit guarantees that the byte differs. Changes inside a program's data must
        // be noticed too, though any byte value could be valid there.
        changed[at] = static_cast<char>(changed[at] ^ 0x10);
        EXPECT_FALSE(File::Parse(changed, "key", 3)) << "byte " << at;
    }
}

TEST(GLProgramCacheFileTest, LengthsPastTheFileOrTheLimitsAreRefusedWithoutReadingThem) {
    std::string header = "BHGLPRG1";
    auto u32 = [&](uint32_t v) {
        // Numbers are stored as four bytes, lowest first.
        for (int i = 0; i < 4; ++i) header.push_back(static_cast<char>(v >> (8 * i)));
    };
    // The file is put together by hand because its stated length has to disagree with the data
    // that follows.
    u32(3);
    header += "key";
    u32(1);
    u32(1);
    u32(0xFFFFFFF0u);   // a binary of 4 GB in a file of a few bytes
    EXPECT_FALSE(File::Parse(header, "key", 1));
    // The padding alone exceeds the size limit, whatever the header says.
    EXPECT_FALSE(File::Parse(header + std::string(File::kMaxFileBytes, '\0'), "key", 1)) << "larger than any cache";
    // Over the limits the writer throws, while the reader just returns nothing. Both calls here
    // are one past what is allowed.
    EXPECT_THROW(File::Serialize(std::string(File::kMaxKeyBytes + 1, 'k'), {}), std::invalid_argument);
    EXPECT_THROW(File::Serialize("k", std::vector<File::Binary>(File::kMaxPrograms + 1)), std::invalid_argument);
}

}  // namespace
