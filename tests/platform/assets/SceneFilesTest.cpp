// Scene files: the scene list is made of them, loading builds their objects with references across
// roots, and a malformed or missing file leaves an empty scene and one error.
#include "platform/assets/SceneFiles.h"
#include "tests/platform/assets/ResourceFolder.h"
#include "tests/platform/assets/TestComponents.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace Testing {
namespace {

// Holds the setup both scene tests share: the test components are registered and two scene files
// are on disk before a test names them in a build list.
class SceneFilesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterTestComponents();
        // Level's first root refers to a child of its second root, so the reference can be
        // resolved only once an object listed later exists. The tests index the three roots in
        // file order: camera 0, ground 1, sleeper 2.
        folder.Write("scenes/Level.json", R"({"objects": [
            {"name": "Main Camera", "components": [{"type": "Probe", "fields": {"speed": 3, "target": {"ref": "Ground/pad"}}}]},
            {"name": "Ground", "children": [{"name": "pad"}]},
            {"name": "Sleeper", "active": false, "components": [{"type": "Probe"}]}
        ]})");
        // Valid JSON with a misspelt type in the second object, which gives the pointer
        // /objects/1/components/0/type. The good object "a" stands before it, so a root count of 0
        // shows that nothing built earlier is left behind.
        folder.Write("scenes/Broken.json", R"({"objects": [{"name": "a"}, {"components": [{"type": "Probee"}]}]})");
    }
    ResourceFolder folder;
};

TEST_F(SceneFilesTest, LoadingASceneBuildsItsObjectsAwakeWithReferencesAcrossRoots) {
    GameObject* seenByComplete = nullptr;
    // Boot takes index 0, so Level must report build index 1. The callback looks up a child
    // object, which it can find only if the file's objects are already built.
    SceneManager::SetBuildList({SceneFiles::Entry("Boot"), SceneFiles::Entry("Level", [&](Scene&) {
                                    seenByComplete = GameObject::Find("Ground/pad");
                                })});
    folder.Write("scenes/Boot.json", R"({"objects": []})");
    SceneManager::LoadScene("Level");
    Step();

    Scene* scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene->name(), "Level");
    EXPECT_EQ(scene->buildIndex(), 1);
    ASSERT_EQ(scene->rootCount(), 3);
    auto* probe = scene->GetRootGameObjects()[0]->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->awakeCount, 1);
    EXPECT_FLOAT_EQ(probe->speedAtAwake, 3.f);
    EXPECT_EQ(probe->targetAtAwake, GameObject::Find("Ground/pad")->transform()) << "a later root exists before any Awake";
    EXPECT_TRUE(probe->started());
    // The third root is inactive in the file, so its Probe exists but has not run Awake.
    EXPECT_EQ(scene->GetRootGameObjects()[2]->GetComponent<Probe>()->awakeCount, 0);
    EXPECT_NE(seenByComplete, nullptr) << "the scene's own code runs after its objects exist";
    EXPECT_TRUE(logs.empty());
}

TEST_F(SceneFilesTest, AMalformedOrMissingFileLeavesAnEmptySceneAndOneError) {
    struct Case {
        const char* scene;
        const char* message;
    };
    const Case cases[] = {
        {"Broken", "loading scene \"Broken\" failed: scenes/Broken.json at /objects/1/components/0/type: unknown component type "
                   "\"Probee\" (is it registered, and its module installed?)"},
        {"Gone", "loading scene \"Gone\" failed: scenes/Gone.json: no such scene file"},
    };
    // Unlike the first test, this list is made from bare names with no code of their own.
    SceneFiles::SetBuildList({"Broken", "Gone"});
    for (const Case& c : cases) {
        // Clearing here makes the later size check count this case's messages alone.
        logs.clear();
        SceneManager::LoadScene(c.scene);
        Step();
        // A failed load still switches scenes: the active scene carries the requested name and has
        // no roots.
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), c.scene);
        EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0) << c.scene;
        ASSERT_EQ(logs.size(), 1u) << c.scene;
        EXPECT_EQ(logs[0].message, c.message);
        EXPECT_EQ(logs[0].type, LogType::Error);
    }
}

}  // namespace
}  // namespace Testing
