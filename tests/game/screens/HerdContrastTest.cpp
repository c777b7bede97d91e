// The herd must stay easy to see while it walks the laid bridges: every animal's coat (the first
// material of its body) stands apart from both woods of the shipped bridge. Colours are compared
// as people see them (CIE L*a*b*, distance ΔE*76; about 2 is the least a viewer notices).
#include "game/play/PlayComponents.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/EngineTest.h"

#include <cmath>
#include <string>

using namespace Engine;

namespace {

struct Lab {
    float L, a, b;
};

Lab ToLab(Color c) {
    const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    const float r = linear(c.r), g = linear(c.g), bl = linear(c.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * bl) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * bl;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * bl) / 1.08883f;
    const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.f / 116.f; };
    return {116.f * f(y) - 16.f, 500.f * (f(x) - f(y)), 200.f * (f(y) - f(z))};
}

float DeltaE(Color p, Color q) {
    const Lab a = ToLab(p), b = ToLab(q);
    return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

class HerdContrastTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Saved = Application::dataPath();
        Application::SetDataPath(std::string(BH_SOURCE_DIR) + "/assets");
        Resources::UnloadAll();
        Game::RegisterPlayComponents();
    }
    void TearDown() override {
        Resources::UnloadAll();
        Application::SetDataPath(m_Saved);
        EngineTest::TearDown();
    }

private:
    std::string m_Saved;
};

TEST_F(HerdContrastTest, EveryCoatStandsApartFromTheLaidBridge) {
    constexpr float kLeast = 18.f;   // clearly another colour at a glance, under light and fog
    GameObject* bridge = Resources::Load<GameObject>("bridge");
    GameObject* herd = Resources::Load<GameObject>("animals");
    ASSERT_TRUE(bridge && herd);
    Transform* deck = bridge->transform()->Find("0/sizedy");
    ASSERT_NE(deck, nullptr);
    const auto& woods = deck->gameObject()->GetComponent<MeshRenderer>()->sharedMaterials;
    ASSERT_FALSE(woods.empty());
    ASSERT_EQ(herd->transform()->childCount(), 22);
    for (int i = 0; i < herd->transform()->childCount(); ++i) {
        Transform* body = herd->transform()->GetChild(i)->Find("body");
        ASSERT_NE(body, nullptr) << "variant " << i;
        const Material* coat = body->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial();
        ASSERT_NE(coat, nullptr) << "variant " << i;
        for (const auto& wood : woods)
            EXPECT_GE(DeltaE(coat->color, wood->color), kLeast) << "variant " << i << " (" << coat->name() << ") on " << wood->name();
    }
}

}  // namespace
