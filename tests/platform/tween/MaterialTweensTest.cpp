/*
 * Checks that a colour tween and a fade can drive one material together, and that both stop once
 * the material is destroyed.
 */
#include "platform/tween/MaterialTweens.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

class MaterialTweensTest : public Testing::EngineTest {};

TEST_F(MaterialTweensTest, ColourAndAlphaMoveAndStopWithTheMaterial) {
    auto material = Material::Create(Color(0.f, 0.f, 1.f, 1.f));
    MaterialTweens::Color(material.get(), Color(1.f, 0.f, 0.f, 1.f), 1.f)->SetEase(Ease::Linear);
    // The fade lasts 2 s, so 0.5 s in it has covered a quarter of the way from 1: 1 - 0.25 = 0.75.
    Tween fade = MaterialTweens::Fade(material.get(), 0.f, 2.f)->SetEase(Ease::Linear);
    RunFor(0.5f);
    EXPECT_NEAR(material->color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(material->color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(material->color.a, 0.75f, 1e-3f) << "the fade, started later, writes the alpha last";
    EXPECT_TRUE(Tweens::IsTweening(material.get()));

    material.reset();   // the last owner lets go: the tweens stop, touching nothing
    Step();
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(Tweens::activeCount(), 0);
}

}  // namespace
