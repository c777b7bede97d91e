/*
 * Compares the reported machine details with what Linux itself says, and checks that graphics and
 * vibration degrade quietly when there is no window or motor. The fixture adds nothing to
 * EngineTest, which supplies the log and frame helpers.
 */
#include "platform/system/Handheld.h"
#include "platform/system/SystemInfo.h"
#include "tests/support/EngineTest.h"

#include <fstream>

using namespace Engine;

namespace {

class SystemInfoTest : public Testing::EngineTest {};

TEST_F(SystemInfoTest, DescribesThisMachine) {
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(SystemInfo::operatingSystem().rfind("Linux ", 0), 0u) << SystemInfo::operatingSystem();
    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_GT(SystemInfo::systemMemorySize(), 64);
    // The memory figure agrees with the kernel's own count.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long kb = 0;
    meminfo >> key >> kb;
    ASSERT_EQ(key, "MemTotal:");
    // The kernel counts in kB and SystemInfo in MB; the margin of 2 absorbs rounding.
    EXPECT_NEAR(SystemInfo::systemMemorySize(), kb / 1024, 2);
    EXPECT_FALSE(SystemInfo::processorType().empty());
}

TEST_F(SystemInfoTest, HeadlessGraphicsIsTheNullDevice) {
    EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Null Device");
    EXPECT_EQ(SystemInfo::graphicsMemorySize(), 0);
    EXPECT_FALSE(SystemInfo::supportsVibration()) << "no controller is looked for without a window";
}

TEST_F(SystemInfoTest, VibrationWithoutAMotorIsALoggedNoOp) {
    const int before = Handheld::vibrationsRequested();
    Handheld::Vibrate();
    Handheld::Vibrate(0);
    // Two calls but one request: a duration of zero is not counted.
    EXPECT_EQ(Handheld::vibrationsRequested(), before + 1);
    Step();   // log lines reach the main-thread listeners at once or with the next frame
    EXPECT_TRUE(Logged("Handheld.Vibrate: 400 ms (no vibration motor on this device)", LogType::Log));
}

}  // namespace
