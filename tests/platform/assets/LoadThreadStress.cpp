// The loading thread under load: many bundles opened and loaded asynchronously at once, while the
// main thread keeps stepping frames and loading synchronously. Run under tsan.
#include "tests/platform/assets/BundleFiles.h"
#include "tests/support/EngineTest.h"

#include "platform/assets/AssetBundle.h"
#include "platform/assets/TextAsset.h"

#include <chrono>

using namespace Engine;
using namespace Testing;

namespace {

class LoadThreadStress : public EngineTest {};

TEST_F(LoadThreadStress, ManyOpensAndLoadsInFlightFinishWithTheirAssets) {
    BundleFolder folder;
    // 24 bundles of 20 texts make 480 assets.
    constexpr int kBundles = 24;
    std::vector<std::string> paths;
    for (int i = 0; i < kBundles; ++i) {
        std::vector<BundleFile> files;
        for (int j = 0; j < 20; ++j) {
            const std::string name = "b" + std::to_string(i) + "/t" + std::to_string(j);
            // Length and letter both depend on j, so the texts within a bundle differ: t3 is 2003
            // times the letter d.
            files.push_back({name, name + ".txt", "TextAsset", std::string(2000 + j, char('a' + j))});
        }
        paths.push_back(folder.Write("b" + std::to_string(i) + ".bundle", files));
    }
    std::vector<std::shared_ptr<AssetBundleCreateRequest>> opens;
    // The opens are requested before the first frame is stepped, so they are in flight together.
    for (const auto& p : paths) opens.push_back(AssetBundle::LoadFromFileAsync(p));
    std::vector<std::shared_ptr<AssetBundleRequest>> loads;
    // isDone stays true on later frames, so this flag keeps a bundle from being loaded again each
    // time round.
    std::vector<bool> started(opens.size(), false);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    size_t finished = 0;
    while (finished < opens.size() + loads.size() && std::chrono::steady_clock::now() < limit) {
        Step();
        // Counted afresh each frame. A load started in this pass is already in loads when the loop
        // condition is tested, so the loop cannot stop before it finishes.
        finished = 0;
        for (size_t i = 0; i < opens.size(); ++i) {
            if (!opens[i]->isDone()) continue;
            ++finished;
            if (opens[i]->assetBundle && !started[i]) {
                started[i] = true;
                loads.push_back(opens[i]->assetBundle->LoadAllAssetsAsync());
                opens[i]->assetBundle->LoadAsset("t3");   // the main thread reads the same archive meanwhile
            }
        }
        for (auto& l : loads) finished += l->isDone();
    }
    // A bundle that failed to open, or was not open by the time limit, started no load and shows
    // up here as a missing one.
    ASSERT_EQ(loads.size(), size_t(kBundles));
    for (auto& l : loads) {
        ASSERT_TRUE(l->isDone());
        EXPECT_EQ(l->allAssets.size(), 20u);
    }
}

}  // namespace
