/*
 * Checks text layout by measuring the glyph quads of the generated mesh, and checks how fonts are
 * loaded, cached and found. The layout tests make a label centred on the canvas, change its
 * settings and call GetMesh, which reflects the settings in force at that moment. A label of width
 * w therefore spans -w/2 to w/2. The font tests change FontLibrary's search paths, which are
 * shared by the whole program, and must reset them before they end.
 */
#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UIFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

using namespace Engine;

namespace {

class TextTest : public Testing::UIFixture {
protected:
    // Each label is placed at the centre of the root. Tests that loop over cases destroy their
    // label before making the next one.
    Text* Label(const std::string& text, Vector2 size, TextAnchor alignment = TextAnchor::UpperLeft) {
        auto* t = Rect("label", root(), {0, 0}, size)->gameObject()->AddComponent<Text>();
        t->SetText(text);
        t->SetAlignment(alignment);
        return t;
    }
    // The limits start inverted, so the first glyph sets both of them. A text without glyphs keeps
    // xMin above xMax and has zero rows.
    struct Extent {
        float xMin = 1e9f, xMax = -1e9f;
        size_t rows = 0;   // lines: glyph bottoms more than half a font size apart
    };
    // Relies on four vertices per glyph, where vertex i gives the left and bottom edges and i + 2
    // the right one. Outline and shadow add further copies of the quads, so measure plain text
    // only.
    static Extent Measure(Text* t) {
        Extent e;
        const auto& v = t->GetMesh().vertices();
        for (size_t i = 0; i < v.size(); i += 4) {
            e.xMin = std::min(e.xMin, v[i].position.x);
            e.xMax = std::max(e.xMax, v[i + 2].position.x);
        }
        std::vector<float> bottoms;
        for (size_t i = 0; i < v.size(); i += 4) bottoms.push_back(v[i].position.y);
        std::sort(bottoms.begin(), bottoms.end());
        // Bottoms are sorted, and a gap above 12 starts a new row. Bottoms of -30, -28, 0 and 1
        // have gaps of 2, 28 and 1, which makes two rows. Small gaps are letters reaching below
        // their own line. The i == 0 test comes first so that no element before the start is read.
        for (size_t i = 0; i < bottoms.size(); ++i) e.rows += i == 0 || bottoms[i] - bottoms[i - 1] > 12.f;
        return e;
    }
};

TEST_F(TextTest, DefaultFontIsFoundAndCoversChinese) {
    const std::shared_ptr<Font> font = Font::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->HasCharacter(U'A'));
    EXPECT_TRUE(font->HasCharacter(U'中'));
    const Font::Glyph& latin = font->GetGlyph(U'A', 32);
    const Font::Glyph& chinese = font->GetGlyph(U'中', 32);
    // A glyph records the face that drew it, which shows whether the main font or a fallback
    // supplied the character.
    EXPECT_EQ(latin.face, font.get());
    EXPECT_NE(chinese.face, font.get());   // drawn by the fallback face
    EXPECT_NE(chinese.texture, nullptr);
    EXPECT_GT(chinese.advance, 20.f);
}

TEST_F(TextTest, WrapsAtTheRectangleWidth) {
    Text* t = Label("The quick brown fox jumps over the lazy dog", {200, 300});
    const Extent e = Measure(t);
    EXPECT_GE(e.rows, 3u);
    EXPECT_GE(e.xMin, -100.f - 2.f);
    EXPECT_LE(e.xMax, 100.f + 2.f);

    // The line starts at the left edge, -100, and no longer breaks, so its one row must run past
    // the right edge at 100.
    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    const Extent one = Measure(t);
    EXPECT_EQ(one.rows, 1u);
    EXPECT_GT(one.xMax, 100.f);
}

TEST_F(TextTest, EllipsisCutsALineTooWideForItsRectangle) {
    // Glyph quads counted against the unwrapped line: a cut line shows fewer glyphs and one more,
    // the ellipsis, and stays inside its rectangle; a line that fits is left whole.
    struct Case {
        const char* text;
        float width;
        bool cut;
    };
    const Case cases[] = {
        {"Bridge Herd \xC2\xB7 save the herd!", 200.f, true},
        {"Bridge Herd", 400.f, false},
        {"Herd", 4.f, true},   // no room at all: the first letter and the ellipsis
        {"\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE5\xAD\x97\xE6\xB2\xA1\xE6\x9C\x89", 60.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text* t = Label(c.text, {c.width, 60}, TextAnchor::MiddleLeft);
        t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
        // The full glyph count is taken in overflow mode, before the ellipsis mode can remove
        // anything. It is the baseline for both the cut and the uncut cases.
        const size_t whole = t->GetMesh().vertices().size() / 4;
        t->SetHorizontalOverflow(HorizontalWrapMode::Ellipsis);
        const Extent e = Measure(t);
        const size_t shown = t->GetMesh().vertices().size() / 4;
        EXPECT_EQ(e.rows, 1u);
        if (c.cut) {
            EXPECT_LT(shown, whole);
            EXPECT_GE(shown, 2u);
            // The 4-unit case is left out of the edge check: it still shows a letter and the
            // ellipsis, which cannot fit in that width. For width 200 the limit is 101.
            if (c.width > 10.f) {
                EXPECT_LE(e.xMax, c.width * 0.5f + 1.f);
            }
        } else {
            EXPECT_EQ(shown, whole);
        }
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(TextTest, ChineseWrapsBetweenCharacters) {
    // The text has twelve characters and no space. Breaking at spaces alone would leave a single
    // row running past the right edge at 60.
    Text* t = Label("中文文字没有空格也能换行", {120, 300});
    const Extent e = Measure(t);
    EXPECT_GE(e.rows, 3u);
    EXPECT_LE(e.xMax, 60.f + 2.f);
}

TEST_F(TextTest, AlignmentPlacesTheLineInItsRectangle) {
    // A 400-unit-wide rectangle centred on 0: each case's measure is ~0 when the line sits right.
    struct Case {
        TextAnchor alignment;
        // Plain function pointers are enough because the lambdas below capture nothing. For
        // centred text lo + hi is twice the distance of the line's middle from 0, so the tolerance
        // of 3 allows it to be 1.5 units off.
        float (*offBy)(float xMin, float xMax);
    };
    const Case cases[] = {
        {TextAnchor::MiddleLeft, [](float lo, float) { return lo + 200.f; }},
        {TextAnchor::MiddleRight, [](float, float hi) { return 200.f - hi; }},
        {TextAnchor::MiddleCenter, [](float lo, float hi) { return lo + hi; }},
        {TextAnchor::LowerCenter, [](float lo, float hi) { return lo + hi; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Text* t = Label("Mid", {400, 100}, c.alignment);
        const Extent e = Measure(t);
        EXPECT_NEAR(c.offBy(e.xMin, e.xMax), 0.f, 3.f);
        float yMin = 1e9f, yMax = -1e9f;
        for (const auto& v : t->GetMesh().vertices()) yMin = std::min(yMin, v.position.y), yMax = std::max(yMax, v.position.y);
        EXPECT_LT(yMax, 50.f);   // inside the rectangle vertically
        EXPECT_GT(yMin, -50.f);
        // The rectangle's bottom is at -50. Reaching below -30 shows that the line was moved down
        // and not merely kept inside.
        if (c.alignment == TextAnchor::LowerCenter) {
            EXPECT_LT(yMin, -30.f);
        }
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(TextTest, GlyphsAreRasterizedOncePerFontAndSize) {
    const std::shared_ptr<Font> font = Font::Default();
    // GetMesh is called for its side effect: building the mesh rasterizes the glyphs that are not
    // in the font yet.
    Label("Atlas once", {300, 60})->GetMesh();
    // The starting count is read and not assumed, since glyphs used earlier may already be in the
    // default font.
    const size_t after = font->rasterizedGlyphCount();
    // The same letters in another order and at the same size need no new glyphs. The size change
    // further down does, because a glyph is kept per size.
    Text* second = Label("once Atlas", {300, 60});
    second->GetMesh();
    EXPECT_EQ(font->rasterizedGlyphCount(), after);
    second->SetFontSize(second->fontSize() + 7);
    second->GetMesh();
    EXPECT_GT(font->rasterizedGlyphCount(), after);
}

TEST_F(TextTest, OutlineAndShadowDrawUnderTheGlyphs) {
    Text* t = Label("Hi", {200, 60});
    const size_t plain = t->GetMesh().vertices().size();
    t->SetOutline({true, Color::Black(), {2.f, -2.f}});
    t->SetShadow({true, {0.f, 0.f, 0.f, 0.5f}, {0.f, -3.f}});
    const auto& v = t->GetMesh().vertices();
    ASSERT_EQ(v.size(), plain * 6);              // shadow, four outline copies, the text
    // Vertices are drawn in order, so the shadow (slot 2) comes first, the outline copies (slot 1)
    // follow, and the text (slot 0) ends on top. v[plain] is the first vertex after the shadow
    // copy.
    EXPECT_EQ(v.front().colorSlot, 2);
    EXPECT_EQ(v[plain].colorSlot, 1);
    EXPECT_EQ(v.back().colorSlot, 0);
}

TEST_F(TextTest, BadUtf8IsShownNotFatal) {
    // The bytes 0xff and 0xfe never occur in valid UTF-8. The three good characters must still
    // give at least three quads, and the check leaves open what is drawn for the bad bytes.
    Text* t = Label(std::string("ok\xff\xfe!"), {300, 60});
    EXPECT_NO_THROW(t->GetMesh());
    EXPECT_GE(t->GetMesh().vertices().size(), 4u * 3u);
}

TEST_F(TextTest, LoadingReportsWhatIsWrong) {
    EXPECT_THROW(Font::Load("/nonexistent/font.ttf"), std::system_error);
    const std::string notAFont = testing::TempDir() + "not-a-font.ttf";
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // opens the file.
    std::ofstream(notAFont) << "hello";
    EXPECT_THROW(Font::Load(notAFont), std::runtime_error);
    EXPECT_THROW(Font::Load(FontLibrary::Find(FontLibrary::fallbackFontFile()), 99), std::runtime_error);   // no such face
}

// A fallback face that was not to be found at start is looked for when a glyph first needs it
// (the page fetches it then), and a text that needs nothing of it never looks.
TEST_F(TextTest, AFallbackFaceMissingAtStartIsLookedForAtFirstNeed) {
    namespace fs = std::filesystem;
    const std::shared_ptr<Font> font = Font::Load(FontLibrary::Find("DejaVuSans-Bold.ttf"));
    const fs::path empty = fs::path(testing::TempDir()) / "bh-no-fonts";
    fs::create_directories(empty);
    // Replaces the search list with an empty directory, so the fallback cannot be found when it is
    // added on the next line.
    FontLibrary::SetSearchPaths({empty.string()});
    font->AddFallbackFile("");   // as Font::Default does when the face is not there
    FontLibrary::ResetSearchPaths();   // it is there now
    // The main face has this letter. The next check is the first that needs the fallback, and by
    // then the normal paths are back.
    EXPECT_TRUE(font->HasCharacter(U'A'));
    EXPECT_TRUE(font->HasCharacter(U'中'));
    EXPECT_NE(font->GetGlyph(U'中', 32).face, font.get());

    const std::shared_ptr<Font> missing = Font::Load(FontLibrary::Find("DejaVuSans-Bold.ttf"));
    // Set after the main font is loaded, because Find needs the normal paths to locate that file.
    FontLibrary::SetSearchPaths({empty.string()});
    missing->AddFallbackFile("");
    EXPECT_FALSE(missing->HasCharacter(U'中'));   // on the desktop nothing fetches it: looked for once
    FontLibrary::ResetSearchPaths();
    // The paths are back, yet the answer stays the same: a failed search is remembered by the font
    // and not repeated for each character.
    EXPECT_FALSE(missing->HasCharacter(U'中'));
}

TEST_F(TextTest, FontsAreFoundThroughTheSearchList) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "bh-fonts" / "nested";
    fs::create_directories(dir);
    const fs::path copy = dir / "Custom.ttf";
    // Find runs here while the default paths are still in force. Overwriting is allowed because an
    // earlier run may have left a copy in the temporary directory.
    fs::copy_file(FontLibrary::Find("DejaVuSans-Bold.ttf"), copy, fs::copy_options::overwrite_existing);

    // Only the parent directory is listed, while the file sits in "nested" below it, so the search
    // has to descend into subdirectories.
    FontLibrary::SetSearchPaths({(fs::path(testing::TempDir()) / "bh-fonts").string()});
    EXPECT_EQ(FontLibrary::Find("Custom.ttf"), copy.string());
    // A custom list replaces the default one instead of adding to it, and a font that is not found
    // comes back as an empty string, without an exception.
    EXPECT_EQ(FontLibrary::Find("DejaVuSans-Bold.ttf"), "");
    FontLibrary::ResetSearchPaths();
    EXPECT_NE(FontLibrary::Find("DejaVuSans-Bold.ttf"), "");
}

}  // namespace
