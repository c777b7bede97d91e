/*
 * Checks three scene lookups: a component on a child given by path, an object given by name, and
 * the UI transform of a component's object. A null transform or an unknown object name gives null
 * and a plain log line, whereas a path that leads to no child throws. Each test builds its own
 * small hierarchy.
 */
#include "framework/core/OrvoExtendUtils.h"

#include "tests/support/EngineTest.h"

using Engine::GameObject;
using Framework::OrvoExtendUtils;

namespace {
struct Marker : Engine::Component {};

class OrvoExtendUtilsTest : public Testing::EngineTest {
protected:
    GameObject* Child(GameObject* parent, const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
};
}  // namespace

TEST_F(OrvoExtendUtilsTest, FindComponentLooksUpTheNamedChild) {
    GameObject* screen = GameObject::Create("screen");
    GameObject* button = Child(screen, "button");
    Marker* onButton = button->AddComponent<Marker>();
    // label hangs below button, not below screen, so from screen it is reached only through the
    // path "button/label".
    Marker* onLabel = Child(button, "label")->AddComponent<Marker>();
    Child(screen, "plain");

    EXPECT_EQ(OrvoExtendUtils::FindComponent<Marker>(screen->transform(), "button"), onButton);
    EXPECT_EQ(OrvoExtendUtils::FindComponent<Marker>(screen->transform(), "button/label"), onLabel);
    // The child exists but carries no Marker, which gives null rather than an exception.
    EXPECT_EQ(OrvoExtendUtils::FindComponent<Marker>(screen->transform(), "plain"), nullptr);
    EXPECT_THROW(OrvoExtendUtils::FindComponent<Marker>(screen->transform(), "label"), std::invalid_argument);   // not a direct child
    EXPECT_TRUE(logs.empty());

    EXPECT_EQ(OrvoExtendUtils::FindComponent<Marker>(nullptr, "button"), nullptr);
    EXPECT_TRUE(Logged("tran is null", Engine::LogType::Log));
}

TEST_F(OrvoExtendUtilsTest, GetSceneObjectFindsInactiveObjectsInSceneOrder) {
    GameObject* root = GameObject::Create("root");
    GameObject* first = Child(root, "target");
    // A second object of the same name under a later root; the lookup must settle on the one that
    // comes first in the scene.
    Child(GameObject::Create("other"), "target");
    // Switching off the root makes its child inactive in the hierarchy as well, so both lookups
    // below have to see inactive objects.
    root->SetActive(false);

    EXPECT_EQ(OrvoExtendUtils::GetSceneObject("target"), first);
    EXPECT_EQ(OrvoExtendUtils::GetSceneObject("root"), root);
    EXPECT_TRUE(logs.empty());
    // Names are matched with case: "Target" does not find "target".
    EXPECT_EQ(OrvoExtendUtils::GetSceneObject("Target"), nullptr);
    EXPECT_TRUE(Logged("can't find Target gameobject", Engine::LogType::Log));
}

TEST_F(OrvoExtendUtilsTest, GetRectangleTransformOnlyForUiObjects) {
    GameObject* panel = GameObject::CreateWith<Engine::RectTransform>("panel");
    const Marker* onPanel = panel->AddComponent<Marker>();
    const Marker* onPlain = GameObject::Create("plain")->AddComponent<Marker>();
    EXPECT_EQ(OrvoExtendUtils::GetRectangleTransform(onPanel), panel->transform());
    EXPECT_EQ(OrvoExtendUtils::GetRectangleTransform(onPlain), nullptr);
    // A null argument gives the compiler nothing to deduce from, so the component type is spelled
    // out.
    EXPECT_EQ(OrvoExtendUtils::GetRectangleTransform<Marker>(nullptr), nullptr);
}
