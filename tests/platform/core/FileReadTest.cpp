// Whole files read and replaced in one go: every byte, whatever the size the file system reports;
// outputs written in place where they are no regular file.
#include "platform/core/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;

namespace {

// Gives a test its own folder under the system's temporary one. Two random numbers in the name
// keep runs at the same time from sharing it.
class FileReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        m_Folder = std::filesystem::temp_directory_path() / ("bh-file-read-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override {
        // With an error_code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }
    // Writes the same f.bin at each call, replacing what it held. The stream is a temporary that
    // is destroyed at the end of its statement, which flushes and closes the file before the path
    // is returned.
    std::string Write(const std::vector<unsigned char>& bytes) const {
        const std::string path = (m_Folder / "f.bin").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::filesystem::path m_Folder;
};

TEST_F(FileReadTest, ReadsEveryByteOfFilesOfAnySize) {
    // Size 0 has to give a result that is present and empty, since a missing result would not
    // equal an empty vector.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{70000}}) {
        std::vector<unsigned char> bytes(size);
        // Adding i / 256 shifts the pattern by one per 256 bytes, so a block read twice or out of
        // place is noticed: byte 0 is 0, byte 256 is 1 and byte 4096 is 16.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 256);   // zeros among them
        EXPECT_EQ(File::Read(Write(bytes)), bytes) << size << " bytes";
    }
}

TEST_F(FileReadTest, ReadsFilesWhoseSizeIsNotKnownAhead) {
    const auto status = File::Read("/proc/self/status");   // reported as 0 bytes long
    // An assertion that stops the test, as the next line dereferences the result.
    ASSERT_TRUE(status);
    const std::string text(status->begin(), status->end());
    EXPECT_NE(text.find("Name:"), std::string::npos);
    EXPECT_EQ(text.back(), '\n') << "to its end";
}

TEST_F(FileReadTest, WhatCannotBeReadIsNothingWithTheReason) {
    // Cleared first so that the ENOENT below cannot be left over from an earlier call.
    errno = 0;
    EXPECT_FALSE(File::Read((m_Folder / "missing").string()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(File::Read(m_Folder.string())) << "a folder";
    // On Linux a folder can be opened for reading and it is the read that fails, so the reason has
    // to survive from that later step too.
    EXPECT_EQ(errno, EISDIR);
}

}  // namespace

namespace {

// Replacing a file: the new bytes whole, or the old file untouched, and no temporary left behind.
TEST_F(FileReadTest, ReplacingGivesTheNewFileWholeOrLeavesTheOldOne) {
    const std::string path = Write({'o', 'l', 'd'});
    // Replace returns an error code, which is false on success, the other way round from the
    // result of Read.
    EXPECT_FALSE(File::Replace(path, "new contents"));
    const std::string expected = "new contents";
    EXPECT_EQ(File::Read(path), std::vector<unsigned char>(expected.begin(), expected.end()));

    const std::error_code missing = File::Replace((m_Folder / "no-such-folder" / "f.bin").string(), "x");
    EXPECT_EQ(missing, std::errc::no_such_file_or_directory);
    std::filesystem::create_directory(m_Folder / "d");
    EXPECT_TRUE(File::Replace((m_Folder / "d").string(), "x")) << "a folder is not written over";
    EXPECT_TRUE(std::filesystem::is_directory(m_Folder / "d"));

    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_Folder)) ++entries;
    // A temporary left by one of the three Replace calls, or a "no-such-folder" created on the
    // way, would make this 3.
    EXPECT_EQ(entries, 2u) << "only f.bin and d: no temporary file left";
}

// Writing an output a user named: regular files replaced whole, anything else written in place and
// left what it is, and a write that does not go through whole is an error.
TEST_F(FileReadTest, WritingAnOutputReplacesOnlyRegularFilesAndReportsWritesThatFail) {
    const auto text = [](const std::string& path) {
        const auto bytes = File::Read(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(unreadable)");
    };
    // A pipe: its reader gets the bytes, and it is still a pipe afterwards (a rename would have
    // put a regular file in its place).
    const std::string pipe = (m_Folder / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);   // there first, so the write need not wait
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(File::Write(pipe, "to the reader"));
    char received[64] = {};
    const ssize_t n = ::read(reader, received, sizeof received);
    ::close(reader);
    EXPECT_EQ(std::string(received, static_cast<size_t>(std::max<ssize_t>(n, 0))), "to the reader");
    ASSERT_TRUE(std::filesystem::is_fifo(pipe)) << "replaced by a file: stop before /dev/full gets the same";

    // A full device: the failed write is the caller's error, and the device stays.
    if (std::filesystem::is_character_file("/dev/full")) {
        EXPECT_EQ(File::Write("/dev/full", "nowhere to go"), std::errc::no_space_on_device);
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    }

    // A regular file is replaced; through a link, its target, and the link stays a link.
    const std::string target = Write({'o', 'l', 'd'});
    const std::string link = (m_Folder / "link").string();
    std::filesystem::create_symlink(target, link);
    EXPECT_FALSE(File::Write(link, "through the link"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(text(target), "through the link");
    EXPECT_FALSE(File::Write((m_Folder / "new.txt").string(), "made"));
    EXPECT_EQ(text((m_Folder / "new.txt").string()), "made");
    EXPECT_EQ(File::Write(m_Folder.string(), "x"), std::errc::is_a_directory);
}

}  // namespace
