#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

namespace Testing {
namespace {

TEST(ShowcaseRun, DownloadsTheBuiltBundlesAndOpensThem) {
    ProgramRun run;
    ASSERT_EQ(run.Run("--showcase --headless --frames 120"), 0) << run.output;
    EXPECT_NE(run.output.find("showcase: 5 bundles in the cache from file://"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("can't"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
}

TEST(ShowcaseRun, AnAssetUrlWithoutBundlesIsReportedAndTheSceneRunsOn) {
    ProgramRun run;
    ASSERT_EQ(run.Run("--showcase --headless --frames 60 --asset-url file:///nonexistent/bundles"), 0) << run.output;
    EXPECT_NE(run.output.find("showcase: can't download file:///nonexistent/bundles/Linux"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ran 60 frames headless"), std::string::npos) << run.output;
}

TEST(ShowcaseRun, ServerOptionWantsHostAndPort) {
    ProgramRun run;
    EXPECT_EQ(run.Run("--showcase --headless --server nowhere"), 2);
    EXPECT_NE(run.output.find("--server: expected HOST:PORT"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace Testing
