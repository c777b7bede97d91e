// The scene list, loading at the next frame, asynchronous loading with held activation, and
// objects kept across loads.
#include "tests/platform/core/ProbeTest.h"

#include "platform/core/SceneManager.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace Engine;
using Testing::Probe;

namespace {

class SceneTest : public Testing::ProbeTest {
protected:
    // The base fixture comes first here and last in TearDown, so the build list and the
    // subscription exist only while the base fixture is set up.
    void SetUp() override {
        ProbeTest::SetUp();
        // The position in the list is the build index: loading is 0, game 1 and broken 2. Each
        // function fills its scene when that scene is loaded.
        SceneManager::SetBuildList({
            {"loading", [](Scene&) { GameObject::Create("loadingRoot")->AddComponent<Probe>("loading"); }},
            {"game", [this](Scene& s) {
                 // Writes into the fixture through the captured this, which is why TearDown
                 // empties the build list before the fixture goes away.
                 populatedInto = &s;
                 GameObject::Create("gameRoot")->AddComponent<Probe>("game");
             }},
            {"broken", [](Scene&) { throw std::runtime_error("no such asset"); }},
        });
        // Held in a member so that TearDown can unsubscribe the very handler that was subscribed.
        m_Loaded = Event<Scene*>::Handler([this](Scene* s) { loadedNames.push_back(s->name()); });
        SceneManager::sceneLoaded().Subscribe(m_Loaded);
    }
    void TearDown() override {
        SceneManager::sceneLoaded().Unsubscribe(m_Loaded);
        SceneManager::SetBuildList({});
        ProbeTest::TearDown();
    }

    std::vector<std::string> loadedNames;
    Scene* populatedInto = nullptr;

private:
    Event<Scene*>::Handler m_Loaded;
};

TEST_F(SceneTest, BuildListNamesAndIndices) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    EXPECT_EQ(SceneManager::BuildIndexOf("game"), 1);
    EXPECT_EQ(SceneManager::BuildIndexOf("missing"), -1);
    // Three scenes make 0 to 2 the valid indices, so 3 is the first one past the end. Bad requests
    // throw at the call itself, not in the frame that would load: out_of_range for an index,
    // invalid_argument for a name.
    EXPECT_THROW(SceneManager::LoadScene(3), std::out_of_range);
    EXPECT_THROW(SceneManager::LoadScene(-1), std::out_of_range);
    EXPECT_THROW(SceneManager::LoadScene("missing"), std::invalid_argument);
    EXPECT_THROW(SceneManager::LoadSceneAsync(7), std::out_of_range);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), -1);   // the untitled start scene
}

TEST_F(SceneTest, LoadSceneSwapsAtTheStartOfTheNextFrame) {
    Ref<GameObject> old(GameObject::Create("old"));
    old->AddComponent<Probe>("old");
    GameObject* kept = GameObject::Create("kept");
    kept->AddComponent<Probe>("kept");
    GameObject* keptChild = GameObject::Create("keptChild");
    keptChild->transform()->SetParent(kept->transform());
    SceneManager::DontDestroyOnLoad(keptChild);   // takes its whole root along
    Object::Destroy(old.Get());                   // pending when the scene goes: no double destruction

    SceneManager::LoadScene("game");
    // LoadScene only notes the request; the old scene and its objects stay in place until the next
    // frame begins.
    EXPECT_TRUE(old);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled");
    Step();
    EXPECT_FALSE(old);
    EXPECT_EQ(Count("old.OnDestroy"), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "game");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
    // The function that fills a scene is handed the same Scene object that becomes the active one.
    EXPECT_EQ(populatedInto, SceneManager::GetActiveScene());
    EXPECT_THAT(loadedNames, ::testing::ElementsAre("game"));
    EXPECT_EQ(kept->scene(), SceneManager::dontDestroyOnLoadScene());
    // Only keptChild was passed to DontDestroyOnLoad, but an object cannot be in another scene
    // than its root, so kept moved along with it.
    EXPECT_EQ(keptChild->scene(), SceneManager::dontDestroyOnLoadScene());
    EXPECT_EQ(Count("kept.OnDestroy"), 0);
    EXPECT_EQ(Count("game.Start"), 1);   // the new scene's objects start in the frame of the swap
    EXPECT_EQ(Count("kept.Update"), 1);
    ASSERT_NE(GameObject::Find("gameRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("kept/keptChild"), keptChild);

    // The second load goes by index. kept survives this one too and gets its second Update, one
    // for each frame stepped.
    SceneManager::LoadScene(0);
    Step();
    EXPECT_EQ(GameObject::Find("gameRoot"), nullptr);
    EXPECT_NE(GameObject::Find("loadingRoot"), nullptr);
    EXPECT_EQ(Count("kept.Update"), 2);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    auto op = SceneManager::LoadSceneAsync("game");
    int completed = 0;
    op->completed += [&](AsyncOperation* o) {
        ++completed;
        // By the time the completed handlers run, the operation must already read as done.
        EXPECT_TRUE(o->isDone());
    };
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0.f);
    // Ten frames are stepped to show that the load waits at 0.9 for as long as activation is held
    // back, with the old scene still active.
    Step(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled");
    EXPECT_EQ(completed, 0);

    op->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "game");
    // More frames after the activation must not raise completed again.
    Step(3);
    EXPECT_EQ(completed, 1);
}

TEST_F(SceneTest, AFailingSceneIsReportedAndStillBecomesActive) {
    SceneManager::LoadScene("broken");
    // The exception from the populating function does not leave the frame. It threw before
    // creating anything, so the scene becomes active with no roots, and the failure is logged as
    // an Error that names the scene.
    Step();
    EXPECT_TRUE(Logged("loading scene \"broken\" failed: no such asset", LogType::Error));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "broken");
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
}

TEST_F(SceneTest, ObjectsOfTheTemplateStoreNeverWake) {
    Scene* store = SceneManager::templateStore();
    ASSERT_NE(store, nullptr);
    GameObject* go = GameObject::Create("template");
    SceneManager::MoveToScene(go, store);
    EXPECT_FALSE(go->activeInHierarchy());
    // Added after the move, while the object is inactive in the store. In an ordinary scene the
    // probe would wake inside this call.
    go->AddComponent<Probe>("t");
    Step(2);
    EXPECT_EQ(Count("t.Awake"), 0);
    EXPECT_EQ(FindObjectOfType<Probe>(true), nullptr);   // not a loaded scene
}

}  // namespace
