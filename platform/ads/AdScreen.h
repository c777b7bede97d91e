// What the desktop ad network puts on screen, drawn by the engine's UI toolkit on a canvas of its own
// above every other: full-screen cards for interstitials and rewarded videos (a countdown, then a
// close button) and a banner in the bottom strip of the rectangle it is shown at. While shown they
// catch every press that lands on them, so nothing under them is tapped.
//
// Bots and tests read what is showing and where to press:
//   if (auto close = AdScreen::closeButtonPosition(); close && !AdScreen::rewardPending())
//       host.Tap(*close);
#pragma once

#include "platform/ads/AdNetwork.h"
#include "platform/core/Delegate.h"
#include "platform/math/Vector.h"

#include <optional>
#include <string_view>

namespace Engine {

struct Module;

class AdScreen {
public:
    enum class CardKind { Interstitial, RewardedVideo };

    // --- What shows (main thread: bots, tests) --------------------------------------------------
    static bool cardShowing();
    static std::optional<CardKind> cardKind();
    static bool closeButtonShowing();
    // The centre of the card's close button in screen pixels from the bottom-left corner (as input
    // counts), while the button shows.
    static std::optional<Vector2> closeButtonPosition();
    static bool rewardPending();                // a rewarded countdown still runs: closing now forfeits
    static bool bannerShowing();
    static AdRect bannerStrip();                // where the banner is drawn (top-left pixels); empty when hidden
    static std::optional<Vector2> bannerPosition();   // the banner's centre, bottom-left pixels, while shown

    // --- Drawing (the network) -------------------------------------------------------------------
    static void ShowCard(CardKind kind, std::string_view placement);
    static void SetCountdown(std::string_view text);   // the pill at the card's top; "" hides it
    static void SetCloseButton(bool visible);
    static void SetRewardPending(bool pending);
    static void HideCard();
    static void ShowBanner(const AdRect& rect, std::string_view placement);
    static void HideBanner();

    // --- Presses (the network subscribes; raised in the input stage) ------------------------------
    static Event<>& onCloseCard();
    static Event<>& onCardClick();               // the creative itself
    static Event<>& onBannerClick();
    static Event<>& onCloseBanner();

    // The banner's height in its rectangle: a 320 × 50 creative scaled to the rectangle's width,
    // never taller than the rectangle.
    static int BannerHeight(const AdRect& rect);
};

// Clears the ad screen's state with the world (platform/host/Engine.h).
const Module& AdsModule();

}  // namespace Engine
