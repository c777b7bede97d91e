// Whole files read in one go: every byte, whatever the size the file system reports.
#include "platform/core/File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace Engine;

namespace {

class FileReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        m_Folder = std::filesystem::temp_directory_path() / ("bh-file-read-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }
    std::string Write(const std::vector<unsigned char>& bytes) const {
        const std::string path = (m_Folder / "f.bin").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::filesystem::path m_Folder;
};

TEST_F(FileReadTest, ReadsEveryByteOfFilesOfAnySize) {
    for (const size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{70000}}) {
        std::vector<unsigned char> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 256);   // zeros among them
        EXPECT_EQ(File::Read(Write(bytes)), bytes) << size << " bytes";
    }
}

TEST_F(FileReadTest, ReadsFilesWhoseSizeIsNotKnownAhead) {
    const auto status = File::Read("/proc/self/status");   // reported as 0 bytes long
    ASSERT_TRUE(status);
    const std::string text(status->begin(), status->end());
    EXPECT_NE(text.find("Name:"), std::string::npos);
    EXPECT_EQ(text.back(), '\n') << "to its end";
}

TEST_F(FileReadTest, WhatCannotBeReadIsNothingWithTheReason) {
    errno = 0;
    EXPECT_FALSE(File::Read((m_Folder / "missing").string()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(File::Read(m_Folder.string())) << "a folder";
    EXPECT_EQ(errno, EISDIR);
}

}  // namespace
