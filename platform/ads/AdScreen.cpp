/*
 * Draws the ads on a canvas that Built() makes at the first call that shows or changes something,
 * and makes again if the canvas has since been destroyed. All state sits in the single Screen_
 * that S() returns: references to the canvas parts, flags for what shows, and the press events.
 * The Show and Set calls go through Built(), while the queries and the Hide calls go through S()
 * and so never create a canvas. A press travels from a Button to one of the events in S(), where
 * whoever subscribed acts on it. Nothing here closes a card or counts down by itself; the caller
 * drives both.
 */
#include "platform/ads/AdScreen.h"
#include "platform/core/Application.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Module.h"
#include "platform/core/SceneManager.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace Engine {

namespace {

// Above every screen of the game, the fade to black included.
constexpr int kSortingOrder = 32000;
// The card is laid out for a 540 × 960 screen and scaled to fit the one it is on.
constexpr Vector2 kDesign{540.f, 960.f};

const Color kInk{0.16f, 0.18f, 0.24f, 1.f};
const Color kGrey{0.46f, 0.5f, 0.58f, 1.f};
const Color kBlue{0.28f, 0.57f, 0.92f, 1.f};
const Color kSky{0.62f, 0.86f, 0.99f, 1.f};
const Color kWater{0.25f, 0.6f, 0.93f, 1.f};
const Color kSand{0.97f, 0.83f, 0.58f, 1.f};
const Color kBridge{0.92f, 0.28f, 0.36f, 1.f};
const Color kSun{1.f, 0.85f, 0.32f, 1.f};
const Color kTag{1.f, 0.78f, 0.2f, 1.f};

// The banner's parts, made once with the banner and laid out again only when its strip changes:
// a refresh of the same strip touches nothing.
struct BannerParts {
    Ref<RectTransform> edge, icon, sun, platform, title, tagline, cta, tag, close;
    Ref<Text> ctaLabel, tagLabel, closeLabel, titleLabel, taglineLabel;
    // Empty until the first layout, so freshly built parts never match and are laid out.
    std::optional<std::pair<AdRect, int>> laidOutFor;   // the strip and the screen height of the last layout
};

// The references can go empty when the world is cleared, while the struct itself stays. Code that
// may run without a canvas therefore tests them before use. No lock guards any of it.
struct Screen_ {
    Ref<GameObject> root;                 // the canvas; made on first use, kept across scenes
    Ref<GameObject> card;
    Ref<RectTransform> content;           // the 540 × 960 layout, scaled to the screen
    Ref<Text> kindText, countdownText;
    Ref<GameObject> countdownPill;
    Ref<RectTransform> close;
    Ref<RectTransform> banner;
    BannerParts bannerParts;

    // Empty when no card is up. The close and reward flags count only together with it, as the
    // queries below check.
    std::optional<AdScreen::CardKind> kind;   // the card showing
    bool closeShowing = false;
    bool rewardPending = false;
    bool bannerShowing = false;
    // The strip actually drawn, in top-left pixels, not the whole rectangle ShowBanner was given.
    AdRect bannerStrip;

    // These outlive the canvas: OnWorldReset leaves them alone, so subscribers stay connected when
    // the buttons are built anew.
    Event<> onCloseCard, onCardClick, onBannerClick, onCloseBanner;
};

// One instance at one address for the whole run, which the references captured by the buttons rely
// on.
Screen_& S() {
    static Screen_ s;
    return s;
}

BannerParts& Banner() { return S().bannerParts; }

// --- Building blocks -------------------------------------------------------------------------

RectTransform* Node(Transform* parent, const char* name, Vector2 position, Vector2 size) {
    // Anchors and pivot stay as the component comes with them; the backdrop and the banner strip
    // set their own afterwards.
    auto* rt = GameObject::CreateWith<RectTransform>(name)->GetComponent<RectTransform>();
    rt->SetParent(parent, false);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

// radius > 0: a rounded rectangle; 0: square corners; < 0: a circle.
Image* Box(Transform* parent, const char* name, Vector2 position, Vector2 size, Color color, int radius = 0) {
    Image* image = Node(parent, name, position, size)->gameObject()->AddComponent<Image>();
    image->SetColor(color);
    if (radius < 0) {
        image->SetSprite(Sprites::Circle());
    } else if (radius > 0) {
        image->SetSprite(Sprites::RoundedRectangle(radius));
        image->SetType(Image::Type::Sliced);
    }
    // Decoration takes no presses, so a press on a label or picture reaches the pressable image
    // behind it. Pressable turns this on again for its own image.
    image->raycastTarget = false;
    return image;
}

Text* Label(Transform* parent, const char* name, const std::string& text, Vector2 position, Vector2 size, int fontSize, Color color,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text* label = Node(parent, name, position, size)->gameObject()->AddComponent<Text>();
    label->SetText(text);
    // CloseMark cuts its font size to a whole number, and for the banner's starting size of 1 that
    // gives 0.72, so 0; the floor makes it 1.
    label->SetFontSize(std::max(fontSize, 1));
    label->SetColor(color);
    label->SetAlignment(alignment);
    label->raycastTarget = false;
    return label;
}

// The button keeps a reference to the event, not a copy, so listeners added after building are
// called too. The event must outlive the button; the ones passed here are members of S().
Button* Pressable(Image* image, Event<>& raise) {
    image->raycastTarget = true;
    auto* button = image->gameObject()->AddComponent<Button>();
    button->onClick += [&raise] { raise.Invoke(); };
    return button;
}

// A close mark: a white disc with a dark cross.
RectTransform* CloseMark(Transform* parent, Vector2 position, float size, Event<>& raise) {
    Image* disc = Box(parent, "close", position, {size, size}, Color(1.f, 1.f, 1.f, 0.95f), -1);
    Pressable(disc, raise);
    // This must remain the disc's first child, because BuildBanner fetches the label with
    // GetChild(0).
    Label(disc->transform(), "x", "\xC3\x97", {0.f, size * 0.04f}, {size, size}, static_cast<int>(size * 0.72f), kInk);   // ×
    return disc->rectTransform();
}

// Two platforms in the water, a red bridge between them and a sun: the creative's picture.
void Picture(Transform* panel) {
    // Positions count from the panel's centre: the sky's top is 160 + 170 = 330, the panel's upper
    // edge. Later boxes draw over earlier ones, so the water covers the foot of the sky; both end
    // at -10.
    Box(panel, "sky", {0.f, 160.f}, {460.f, 340.f}, kSky, 28);
    Box(panel, "water", {0.f, 50.f}, {460.f, 120.f}, kWater);
    Box(panel, "sun", {130.f, 250.f}, {96.f, 96.f}, kSun, -1);
    Box(panel, "platformA", {-130.f, 72.f}, {110.f, 46.f}, kSand, 10);
    Box(panel, "platformB", {120.f, 96.f}, {96.f, 40.f}, kSand, 10);
    Image* bridge = Box(panel, "bridge", {-5.f, 92.f}, {170.f, 14.f}, kBridge, 6);
    // The tilt joins platforms of unequal height: over a length of 170, 8 degrees rises about 24,
    // the difference between their centres at 72 and 96.
    bridge->transform()->SetLocalRotation(Quaternions::Euler(0.f, 0.f, 8.f));
}

void BuildCard(Transform* root) {
    Screen_& s = S();
    Image* backdrop = Box(root, "card", {0.f, 0.f}, {0.f, 0.f}, Color(0.05f, 0.07f, 0.1f, 0.94f));
    // With the anchors at the parent's corners, the zero size means no difference from the parent,
    // so the backdrop fills any screen.
    backdrop->rectTransform()->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    backdrop->raycastTarget = true;   // swallows every press the card does not use
    s.card = backdrop->gameObject();

    RectTransform* content = Node(backdrop->transform(), "content", {0.f, 0.f}, kDesign);
    s.content = content;

    // The whole panel is one press target. The PLAY NOW box is only drawn on it, so pressing there
    // raises onCardClick through the panel.
    Image* panel = Box(content, "creative", {0.f, -20.f}, {460.f, 660.f}, Color::White(), 28);
    Pressable(panel, s.onCardClick)->colors.pressedColor = Color(0.92f, 0.93f, 0.95f, 1.f);
    Picture(panel->transform());
    Label(panel->transform(), "title", Application::productName(), {0.f, -60.f}, {420.f, 56.f}, 42, kInk);
    Label(panel->transform(), "subtitle", "Build the bridge, save the herd!", {0.f, -108.f}, {420.f, 36.f}, 22, kGrey);
    Image* cta = Box(panel->transform(), "cta", {0.f, -240.f}, {300.f, 80.f}, kBlue, 40);
    Text* play = Label(cta->transform(), "Text", "PLAY NOW", {0.f, 0.f}, {300.f, 80.f}, 30, Color::White());
    play->SetShadow({true, {0.f, 0.f, 0.f, 0.25f}, {0.f, -2.f}});

    // The tag, kind text, countdown and close mark share a row centred at 425, above the creative,
    // whose top edge is at -20 + 330 = 310.
    Image* tag = Box(content, "adTag", {-226.f, 425.f}, {60.f, 34.f}, kTag, 8);
    Label(tag->transform(), "Text", "Ad", {0.f, 0.f}, {60.f, 34.f}, 20, kInk);
    s.kindText = Label(content, "kind", "", {-80.f, 425.f}, {220.f, 34.f}, 20, Color(1.f, 1.f, 1.f, 0.85f), TextAnchor::MiddleLeft);
    s.kindText->SetHorizontalOverflow(HorizontalWrapMode::Ellipsis);

    Image* pill = Box(content, "countdown", {100.f, 425.f}, {180.f, 48.f}, Color(1.f, 1.f, 1.f, 0.16f), 24);
    s.countdownPill = pill->gameObject();
    s.countdownText = Label(pill->transform(), "Text", "", {0.f, 0.f}, {180.f, 48.f}, 21, Color::White());
    s.close = CloseMark(content, {230.f, 425.f}, 56.f, s.onCloseCard);
}

void Place(RectTransform* rt, Vector2 position, Vector2 size) {
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
}

// Needs an Image on the object already. The lower bound matters for small strips: a platform
// radius of 20 * 0.04 is cut to 0 and becomes 1, so the sprite is still a rounded one.
void Round(RectTransform* rt, int radius) {
    auto* image = rt->gameObject()->GetComponent<Image>();
    image->SetSprite(Sprites::RoundedRectangle(std::clamp(radius, 1, 200)));
    image->SetType(Image::Type::Sliced);
}

// Makes the parts with placeholder sizes; LayoutBanner must run before the banner is shown, as
// ShowBanner does.
void BuildBanner(Transform* root) {
    Screen_& s = S();
    Image* strip = Box(root, "banner", {0.f, 0.f}, {320.f, 50.f}, Color(0.985f, 0.985f, 0.99f, 1.f));
    RectTransform* rt = strip->rectTransform();
    // With anchors and pivot in the bottom-left corner, the anchored position is simply the
    // strip's bottom-left corner in pixels.
    rt->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    rt->SetPivot({0.f, 0.f});
    Pressable(strip, s.onBannerClick)->colors.pressedColor = Color(0.9f, 0.91f, 0.94f, 1.f);
    s.banner = rt;

    BannerParts& b = Banner();
    // Also forgets the last layout. Otherwise a banner rebuilt for the same strip would be taken
    // as laid out and keep its zero-sized parts.
    b = {};
    const Vector2 none{0.f, 0.f};
    b.edge = Box(rt, "edge", none, none, Color(0.8f, 0.82f, 0.87f, 1.f))->rectTransform();
    b.icon = Box(rt, "icon", none, none, kWater, 2)->rectTransform();
    b.sun = Box(b.icon.Get(), "sun", none, none, kSun, -1)->rectTransform();
    b.platform = Box(b.icon.Get(), "platform", none, none, kSand, 1)->rectTransform();
    // One line each: a text too long for the room left beside the icon and the button is cut.
    b.titleLabel = Label(rt, "title", Application::productName(), none, none, 1, kInk, TextAnchor::MiddleLeft);
    b.taglineLabel = Label(rt, "tagline", "Save the herd! \xC2\xB7 free", none, none, 1, kGrey, TextAnchor::MiddleLeft);
    for (Text* t : {b.titleLabel.Get(), b.taglineLabel.Get()}) t->SetHorizontalOverflow(HorizontalWrapMode::Ellipsis);
    b.title = b.titleLabel->rectTransform();
    b.tagline = b.taglineLabel->rectTransform();
    b.cta = Box(rt, "cta", none, none, kBlue, 2)->rectTransform();
    b.ctaLabel = Label(b.cta.Get(), "Text", "OPEN", none, none, 1, Color::White());
    b.tag = Box(rt, "adTag", none, none, kTag, 1)->rectTransform();
    b.tagLabel = Label(b.tag.Get(), "Text", "Ad", none, none, 1, kInk);
    b.close = CloseMark(rt, none, 1.f, s.onCloseBanner);
    b.closeLabel = b.close->GetChild(0)->gameObject()->GetComponent<Text>();
    for (Text* t : {b.ctaLabel.Get(), b.tagLabel.Get(), b.closeLabel.Get()}) t->SetHorizontalOverflow(HorizontalWrapMode::Ellipsis);
}

// The banner's parts for a strip w × h, in proportion to its height.
void LayoutBanner(const AdRect& strip) {
    Screen_& s = S();
    BannerParts& b = Banner();
    // The screen height belongs in the key because the vertical position below is derived from it:
    // the same strip lands elsewhere when the height changes.
    const std::pair<AdRect, int> key{strip, Screen::height()};
    if (b.laidOutFor == key) return;
    b.laidOutFor = key;
    RectTransform* rt = s.banner.Get();
    const float w = static_cast<float>(strip.width), h = static_cast<float>(strip.height);
    // The strip counts y from the top, the canvas from the bottom. On a screen 1920 high, a strip
    // at y 1751 with height 169 gives 1920 - 1751 - 169 = 0, flush with the bottom edge.
    rt->SetAnchoredPosition({static_cast<float>(strip.x), static_cast<float>(Screen::height() - strip.y - strip.height)});
    rt->SetSizeDelta({w, h});

    Place(b.edge.Get(), {0.f, h * 0.5f}, {w, std::max(1.f, h * 0.03f)});
    const float icon = h * 0.7f;
    // The parts are placed from the strip's centre, so -w * 0.5 is its left edge. For 320 × 50 the
    // icon is 35 wide and centred at -160 + 7.5 + 17.5 = -135.
    Place(b.icon.Get(), {-w * 0.5f + h * 0.15f + icon * 0.5f, 0.f}, {icon, icon});
    Round(b.icon.Get(), static_cast<int>(h * 0.14f));
    Place(b.sun.Get(), {icon * 0.2f, icon * 0.2f}, {icon * 0.3f, icon * 0.3f});
    Place(b.platform.Get(), {-icon * 0.1f, -icon * 0.18f}, {icon * 0.56f, icon * 0.22f});
    Round(b.platform.Get(), static_cast<int>(h * 0.04f));

    const float cta = h * 1.7f;
    const float textLeft = -w * 0.5f + h * 0.3f + icon;
    // What the icon, the button and the margins leave. For 320 × 50 that is 320 - 50 - 85 - 37.5 =
    // 147.5, so the text runs from -110 to 37.5 and the button starts at 52.5. The floor of 10
    // keeps the width positive on a strip too narrow for all three.
    const float textWidth = std::max(10.f, w - (h * 0.3f + icon) - cta - h * 0.75f);
    Place(b.title.Get(), {textLeft + textWidth * 0.5f, h * 0.14f}, {textWidth, h * 0.38f});
    b.titleLabel->SetFontSize(static_cast<int>(h * 0.3f));
    Place(b.tagline.Get(), {textLeft + textWidth * 0.5f, -h * 0.2f}, {textWidth, h * 0.28f});
    b.taglineLabel->SetFontSize(static_cast<int>(h * 0.2f));

    // The 0.45 h kept free on the right holds the close mark: at 320 × 50 the button ends at 137.5
    // and the mark starts at 143.
    Place(b.cta.Get(), {w * 0.5f - h * 0.45f - cta * 0.5f, 0.f}, {cta, h * 0.5f});
    Round(b.cta.Get(), static_cast<int>(h * 0.25f));
    Place(b.ctaLabel->rectTransform(), {0.f, 0.f}, {cta, h * 0.5f});
    b.ctaLabel->SetFontSize(static_cast<int>(h * 0.24f));

    // Lies over the icon's top-left corner, and shows there because BuildBanner makes it after the
    // icon.
    Place(b.tag.Get(), {-w * 0.5f + h * 0.2f, h * 0.5f - h * 0.13f}, {h * 0.34f, h * 0.2f});
    Round(b.tag.Get(), static_cast<int>(h * 0.05f));
    Place(b.tagLabel->rectTransform(), {0.f, 0.f}, {h * 0.34f, h * 0.2f});
    b.tagLabel->SetFontSize(static_cast<int>(h * 0.15f));

    const float mark = h * 0.28f;
    Place(b.close.Get(), {w * 0.5f - mark * 0.5f - h * 0.06f, h * 0.5f - mark * 0.5f - h * 0.06f}, {mark, mark});
    Place(b.closeLabel->rectTransform(), {0.f, mark * 0.04f}, {mark, mark});
    b.closeLabel->SetFontSize(static_cast<int>(mark * 0.72f));
}

// Resets only what describes the screen. It runs as the module's reset hook and again from
// Built(), so flags left from a destroyed canvas never describe a new one.
void OnWorldReset() {
    Screen_& s = S();
    s.kind.reset();
    s.closeShowing = s.rewardPending = s.bannerShowing = false;
    s.bannerStrip = {};
}

// The canvas with both parts, hidden; made again if the world was cleared since.
Screen_& Built() {
    Screen_& s = S();
    // The root stands for the whole canvas: while it lives, the card and banner references are
    // taken as valid.
    if (s.root) return s;
    OnWorldReset();
    GameObject* root = GameObject::CreateWith<RectTransform>("AdScreen");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    root->AddComponent<GraphicRaycaster>();
    SceneManager::DontDestroyOnLoad(root);
    s.root = root;
    BuildCard(root->transform());
    BuildBanner(root->transform());
    s.card->SetActive(false);
    s.banner->gameObject()->SetActive(false);
    return s;
}

// Empty for a missing or inactive object. Corners 0 and 2 are diagonal, so their midpoint is the
// centre wherever the pivot lies, as with the banner, whose pivot is in its corner.
std::optional<Vector2> CentreOnScreen(const RectTransform* rt) {
    if (!rt || !rt->gameObject()->activeInHierarchy()) return std::nullopt;
    const auto corners = rt->GetWorldCorners();
    return RectTransformUtility::WorldToScreenPoint(nullptr, (corners[0] + corners[2]) * 0.5f);
}

}  // namespace

// --- What shows ------------------------------------------------------------------------------

bool AdScreen::cardShowing() { return S().kind.has_value() && S().card; }
std::optional<AdScreen::CardKind> AdScreen::cardKind() { return cardShowing() ? S().kind : std::nullopt; }
bool AdScreen::closeButtonShowing() { return cardShowing() && S().closeShowing; }
std::optional<Vector2> AdScreen::closeButtonPosition() {
    if (!closeButtonShowing()) return std::nullopt;
    // Brings the layout up to date first, so that a position asked for right after ShowCard does
    // not come from the old scale.
    if (Canvas* canvas = S().root ? S().root->GetComponent<Canvas>() : nullptr) canvas->ApplyRootLayout();
    return CentreOnScreen(S().close.Get());
}
bool AdScreen::rewardPending() { return cardShowing() && S().rewardPending; }
// The flag alone is not enough, since the banner object may have been destroyed while it was still
// set.
bool AdScreen::bannerShowing() { return S().bannerShowing && S().banner; }
AdRect AdScreen::bannerStrip() { return bannerShowing() ? S().bannerStrip : AdRect{}; }
std::optional<Vector2> AdScreen::bannerPosition() { return bannerShowing() ? CentreOnScreen(S().banner.Get()) : std::nullopt; }

// --- Drawing ---------------------------------------------------------------------------------

// What a player reads: the kind of ad in their words; the placement is the app's and the network's
// business, not the player's.
void AdScreen::ShowCard(CardKind kind, std::string_view) {
    // Each card starts without its close button, which SetCloseButton brings in later. The
    // countdown pill is not touched and keeps what SetCountdown last gave it.
    Screen_& s = Built();
    s.kind = kind;
    s.closeShowing = false;
    s.rewardPending = kind == CardKind::RewardedVideo;
    // The smaller ratio makes the whole layout fit: 1080 × 2400 gives min(2, 2.5) = 2, with spare
    // room above and below. Taking at least 1 pixel keeps the scale above zero when the screen
    // reports no size.
    const float scale = std::min(static_cast<float>(std::max(1, Screen::width())) / kDesign.x,
                                 static_cast<float>(std::max(1, Screen::height())) / kDesign.y);
    s.content->SetLocalScale(Vector3(scale, scale, 1.f));
    s.kindText->SetText(kind == CardKind::RewardedVideo ? "Watch for a reward" : "");
    s.close->gameObject()->SetActive(false);
    // The banner is built after the card on the same canvas and would otherwise draw over it.
    s.card->transform()->SetAsLastSibling();
    s.card->SetActive(true);
}

void AdScreen::SetCountdown(std::string_view text) {
    Screen_& s = Built();
    // The comparison lets a caller repeat the same text every frame without building a string or
    // setting the label again.
    if (s.countdownText->text() != text) s.countdownText->SetText(std::string(text));
    s.countdownPill->SetActive(!text.empty());
}

void AdScreen::SetCloseButton(bool visible) {
    Screen_& s = Built();
    s.closeShowing = visible;
    s.close->gameObject()->SetActive(visible);
}

void AdScreen::SetRewardPending(bool pending) { Built().rewardPending = pending; }

void AdScreen::HideCard() {
    // S() rather than Built(), so hiding when nothing was ever shown creates no canvas.
    Screen_& s = S();
    s.kind.reset();
    s.closeShowing = s.rewardPending = false;
    if (s.card) s.card->SetActive(false);
}

void AdScreen::ShowBanner(const AdRect& rect, std::string_view) {
    Screen_& s = Built();
    const int height = BannerHeight(rect);
    // Aligned to the bottom of the rectangle: for y 1600, width 1080 and height 320, the banner is
    // 169 high and starts at 1600 + 320 - 169 = 1751.
    s.bannerStrip = {rect.x, rect.y + rect.height - height, rect.width, height};
    // Laid out before it is activated, so the placeholder sizes never show.
    LayoutBanner(s.bannerStrip);
    s.bannerShowing = true;
    s.banner->gameObject()->SetActive(true);
}

void AdScreen::HideBanner() {
    Screen_& s = S();
    s.bannerShowing = false;
    s.bannerStrip = {};
    if (s.banner) s.banner->gameObject()->SetActive(false);
}

int AdScreen::BannerHeight(const AdRect& rect) {
    // A width of 1080 gives 168.75, rounded to 169; in a rectangle 100 high it is cut to 100. The
    // inner max keeps the upper limit from falling below 0, which std::clamp requires, so a
    // negative height gives 0.
    return std::clamp(static_cast<int>(std::lround(rect.width * 50.0 / 320.0)), 0, std::max(0, rect.height));
}

// --- Presses ---------------------------------------------------------------------------------

Event<>& AdScreen::onCloseCard() { return S().onCloseCard; }
Event<>& AdScreen::onCardClick() { return S().onCardClick; }
Event<>& AdScreen::onBannerClick() { return S().onBannerClick; }
Event<>& AdScreen::onCloseBanner() { return S().onCloseBanner; }

// Returns the same module on every call. Its reset hook clears the flags but keeps the event
// subscriptions.
const Module& AdsModule() {
    static const Module m{"ads", {"core", "ui"}, "the ad screen forgets what it showed when the world is emptied",
                          [](ModuleSetup& setup) { setup.OnReset(Delegate<void()>(&OnWorldReset)); }};
    return m;
}

}  // namespace Engine
