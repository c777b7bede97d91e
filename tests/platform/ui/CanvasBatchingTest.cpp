/*
 * Checks the draw list that a canvas builds from its graphics: their order, colours and clipping,
 * and how they are grouped into commands. Most tests lay out a few graphics under root(), call
 * Build() and inspect the vertices and commands. The last two step whole frames instead, because
 * they measure what is rebuilt or allocated from one frame to the next. The fixture's canvas is
 * 540×960 units on a 1080×1920 screen, so one unit is two pixels.
 */
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UIFixture.h"
#include "tests/support/AllocationCounter.h"

#include <memory>

using namespace Engine;

namespace {

class CanvasBatchingTest : public Testing::UIFixture {
protected:
    // Forces the update so that changes made just before show without a frame step. The result is
    // a reference to the canvas's own list, so finish reading it before calling Build() again.
    const UIDrawList& Build() {
        canvas->ForceUpdateCanvas();
        return canvas->drawList();
    }
    Text* Label(const std::string& text, Vector2 center) {
        auto* t = Rect("label", root(), center, {300, 60})->gameObject()->AddComponent<Text>();
        t->SetText(text);
        return t;
    }
};

TEST_F(CanvasBatchingTest, DrawsInSiblingOrderIntoOneCommand) {
    Image* red = ImageAt("red", root(), {0, 0}, {100, 100});
    red->SetColor(Color::Red());
    Label("Hello", {0, 0});
    Image* blue = ImageAt("blue", root(), {0, 0}, {100, 100});
    blue->SetSprite(Sprites::RoundedRectangle(16));
    blue->SetType(Image::Type::Sliced);
    blue->SetColor(Color::Blue());

    const UIDrawList& list = Build();
    ASSERT_EQ(list.commands.size(), 1u);   // images, sprites and glyphs share the UI atlas
    EXPECT_EQ(list.commands[0].indexCount, list.indices.size());
    // Graphics are written in sibling order, so the first vertex belongs to the rearmost one, red,
    // and the last to the frontmost, blue.
    EXPECT_EQ(list.vertices.front().color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(list.vertices.back().color, (Color32{0, 0, 255, 255}));

    blue->transform()->SetAsFirstSibling();
    const UIDrawList& reordered = Build();
    EXPECT_EQ(reordered.vertices.front().color, (Color32{0, 0, 255, 255}));
    // Each slice is a quad of four vertices, so blue fills indices 0 to 35 and red starts at 36.
    EXPECT_EQ(reordered.vertices[9 * 4].color, (Color32{255, 0, 0, 255}));   // after blue's nine slices
    EXPECT_EQ(reordered.vertices.back().color, (Color32{255, 255, 255, 255}));   // the label, last
}

TEST_F(CanvasBatchingTest, VerticesAreInScreenPixelsForAnOverlay) {
    // The centre is half the box's size in from the canvas corner at (-270, -480), which places
    // its lower-left vertex on pixel (0, 0).
    ImageAt("box", root(), {-270 + 50, -480 + 25}, {100, 50});   // the lower-left corner of the screen
    const UIDrawList& list = Build();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.vertices[0].position, Vector3(0, 0, 0));
    // Vertex 2 is the opposite corner: 100×50 units at two pixels each.
    EXPECT_EQ(list.vertices[2].position, Vector3(200, 100, 0));
    // The top-right pixel of the screen has to land on (1, 1) in clip space after the division by
    // w.
    const Vector4 clip = list.toClip * Vector4(1080.f, 1920.f, 0.f, 1.f);
    EXPECT_NEAR(clip.x / clip.w, 1.f, 1e-5f);
    EXPECT_NEAR(clip.y / clip.w, 1.f, 1e-5f);
}

TEST_F(CanvasBatchingTest, GroupAlphaAndTintMultiplyIntoVertexColours) {
    Image* image = ImageAt("box", root(), {0, 0}, {100, 100});
    image->SetColor({1.f, 1.f, 1.f, 0.8f});
    image->SetTint({0.5f, 0.5f, 0.5f, 1.f});
    image->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    const UIDrawList& list = Build();
    ASSERT_FALSE(list.vertices.empty());
    // The colour channels are 1 * 0.5 * 255 = 127.5, rounded to 128. The alpha is 0.8 * 1 * 0.5 =
    // 0.4, and 0.4 * 255 = 102.
    EXPECT_EQ(list.vertices[0].color, (Color32{128, 128, 128, 102}));

    image->gameObject()->GetComponent<CanvasGroup>()->alpha = 0.f;   // invisible: not drawn at all
    EXPECT_TRUE(Build().vertices.empty());
}

TEST_F(CanvasBatchingTest, AMaskClipsAndCullsWhatItHides) {
    RectTransform* viewport = Rect("viewport", root(), {0, 0}, {200, 100});
    viewport->gameObject()->AddComponent<RectMask2D>();
    ImageAt("inside", viewport, {0, 0}, {150, 80});
    ImageAt("outside", viewport, {0, 300}, {150, 80});
    ImageAt("unclipped", root(), {0, 300}, {150, 80});

    const UIDrawList& list = Build();
    // Clipped and unclipped graphics can't share a command even with the same texture, because the
    // clip rectangle belongs to the command.
    ASSERT_EQ(list.commands.size(), 2u);
    const UIDrawCommand& clipped = list.commands[0];
    EXPECT_TRUE(clipped.clip);
    // Six indices are the two triangles of one quad. "outside" spans 260 to 340 units above the
    // viewport's centre, whose edge is at 50.
    EXPECT_EQ(clipped.indexCount, 6u);   // "outside" is culled
    // The viewport in screen pixels: centred, 400×200 at two pixels per unit.
    EXPECT_EQ(clipped.clipX, 340);
    EXPECT_EQ(clipped.clipY, 860);
    EXPECT_EQ(clipped.clipWidth, 400);
    EXPECT_EQ(clipped.clipHeight, 200);
    EXPECT_FALSE(list.commands[1].clip);
}

TEST_F(CanvasBatchingTest, EngineSpritesAreFoundByTheirNames) {
    EXPECT_EQ(Sprites::Find("UI/White"), Sprites::White());
    EXPECT_EQ(Sprites::Find("UI/Circle"), Sprites::Circle());
    // Also requires that asking twice for the same radius yields the same sprite.
    EXPECT_EQ(Sprites::Find(Sprites::RoundedRectangle(18)->name()), Sprites::RoundedRectangle(18));
    // A rounded rectangle's name needs a radius that is present, above zero and not followed by
    // other characters; the last name is simply unknown.
    for (const char* bad : {"UI/RoundedRectangle", "UI/RoundedRectangle0", "UI/RoundedRectangle12x", "UI/Square"})
        EXPECT_EQ(Sprites::Find(bad), nullptr) << bad;
}

TEST_F(CanvasBatchingTest, AnotherTextureBreaksTheBatch) {
    auto texture = std::make_shared<Texture>(8, 8);
    ImageAt("a", root(), {0, 0}, {50, 50});
    ImageAt("picture", root(), {0, 0}, {50, 50})->SetSprite(Sprite::Create(texture));
    ImageAt("b", root(), {0, 0}, {50, 50});
    const UIDrawList& list = Build();
    // "a" and "b" use the same texture, but joining them would move one of them across the picture
    // and change what covers what.
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[1].texture, texture.get());
}

TEST_F(CanvasBatchingTest, InactiveAndDisabledGraphicsAreNotDrawn) {
    ImageAt("hidden", root(), {0, 0}, {50, 50})->gameObject()->SetActive(false);
    ImageAt("off", root(), {0, 0}, {50, 50})->SetEnabled(false);
    RectTransform* parent = Rect("parent", root(), {0, 0}, {50, 50});
    ImageAt("child", parent, {0, 0}, {50, 50});
    // Three ways to be hidden: the object itself is inactive, only the component is disabled, or,
    // as here, a parent is inactive.
    parent->gameObject()->SetActive(false);
    EXPECT_TRUE(Build().vertices.empty());
}

TEST_F(CanvasBatchingTest, OnlyTheChangedLabelRebuildsItsGeometry) {
    Text* a = Label("Score 10", {0, 100});
    Text* b = Label("Level 3", {0, 0});
    Image* image = ImageAt("bar", root(), {0, -100}, {200, 20});
    // Builds the initial geometry first, so the counts taken next show only what the later changes
    // cause.
    Step();
    const uint64_t a0 = a->meshBuildCount(), b0 = b->meshBuildCount(), i0 = image->meshBuildCount();

    a->SetText("Score 20");
    b->SetColor(Color(1.f, 1.f, 1.f, 0.3f));                              // a fade: recoloured, not rebuilt
    b->rectTransform()->SetAnchoredPosition({5.f, 0.f});                   // moved: the same geometry
    // All three changes go into one frame, so each graphic's count has to react to its own change
    // alone.
    Step();
    EXPECT_EQ(a->meshBuildCount(), a0 + 1);
    EXPECT_EQ(b->meshBuildCount(), b0);
    EXPECT_EQ(image->meshBuildCount(), i0);

    image->rectTransform()->SetSizeDelta({300.f, 20.f});                   // resized: rebuilt
    Step();
    EXPECT_EQ(image->meshBuildCount(), i0 + 1);
    EXPECT_EQ(a->meshBuildCount(), a0 + 1);
}

TEST_F(CanvasBatchingTest, SteadyFramesAllocateNothing) {
    Label("Steady", {0, 100});
    Image* moving = ImageAt("moving", root(), {0, 0}, {100, 100});
    RectTransform* viewport = Rect("viewport", root(), {0, -200}, {200, 100});
    viewport->gameObject()->AddComponent<RectMask2D>();
    ImageAt("clipped", viewport, {0, 0}, {300, 80});
    // The first frames may allocate while the buffers reach their size, so counting starts after
    // them.
    Step(3);
    Testing::AllocationCounter counter;
    for (int i = 0; i < 10; ++i) {
        moving->rectTransform()->SetAnchoredPositionY(static_cast<float>(i));   // layout and a new batch each frame
        Step();
    }
    EXPECT_EQ(counter.count(), 0u);
    // Guards against an empty result: a canvas that drew nothing would also allocate nothing.
    EXPECT_FALSE(canvas->drawList().vertices.empty());
}

}  // namespace
