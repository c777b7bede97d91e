// The desktop ad network's simulation: loads that fill or fail, cards, the banner and its refresh.
#include "platform/ads/DesktopAdNetwork.h"
#include "platform/ads/AdCallLog.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/CallbackThread.h"
#include "platform/core/Application.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <random>
#include <system_error>
#include <vector>

namespace Engine {

namespace {

using Job = CallbackThread::Job;

constexpr size_t Index(AdKind kind) { return static_cast<size_t>(kind); }

}  // namespace

// Public calls and screen presses change this state and queue callbacks in outbox; Tick moves time
// on and then flushes them. No lock guards it, so the queued jobs carry copies of what they need
// and must not reach back into it.
struct DesktopAdNetwork::Impl {
    // One placement of one kind. `ready`: an ad is loaded and not yet shown (a banner's creative
    // stays loaded while it shows). `loading`: an answer is due in `due` seconds.
    struct Slot {
        AdKind kind;
        std::string placement;
        bool ready = false;
        bool loading = false;
        bool refresh = false;            // the pending load is a shown banner's refresh
        float due = 0.f;
    };
    struct Card {
        bool active = false;
        AdKind kind = AdKind::Interstitial;
        std::string placement;
        float elapsed = 0.f;
        bool ended = false;              // the countdown has run out
        // -1 matches no countdown value, so the first UpdateCard after opening sets the text.
        int shownSeconds = -1;           // what the countdown pill shows now
    };
    struct Banner {
        std::string placement;
        bool shown = false;
        // Keeps a hide and show of the same creative from counting as a second impression.
        bool impressed = false;          // the current creative has been seen
        std::optional<AdRect> rect;      // where it was last shown
        float sinceRefresh = 0.f;
    };

    AdNetworkSettings settings;
    std::mt19937 random{1};
    bool initialised = false;
    std::shared_ptr<IAdInitListener> initListener;
    std::shared_ptr<IRewardedVideoListener> rewarded;
    std::shared_ptr<IInterstitialListener> interstitial;
    std::shared_ptr<IBannerListener> banner;
    // Slots are added by Load and go only at Reset. Growth can move them, so a pointer from Find
    // must not be kept past a later Get.
    std::vector<Slot> slots;
    Card card;
    Banner bannerState;
    std::array<Counts, 3> counts{};

    std::vector<Job> outbox;             // callbacks raised this frame, in order
    std::vector<Job> sending;            // the batch on the network's thread (kept for its capacity)
    std::unique_ptr<CallbackThread> thread;
    uint64_t hook = 0;
    Delegate<void()> onReset;
    Delegate<void()> onClose, onClick, onBannerClick, onBannerClose;
    AdCallLog log;

    // --- Callbacks --------------------------------------------------------------------------
    template <class L, class F>
    void Tell(const std::shared_ptr<L>& listener, F call) {
        // The job shares ownership of the listener, so the callback reaches the one set when the
        // event was raised, even if it is replaced before Flush. With no listener the event is
        // dropped.
        if (listener) outbox.push_back([listener, call = std::move(call)] { call(*listener); });
    }

    // The thread starts with the first callback. In step, the frame waits here until the listeners
    // have run; otherwise the batch is given away and the frame goes on.
    void Flush() {
        if (outbox.empty()) return;
        if (!thread) thread = std::make_unique<CallbackThread>();
        if (!settings.callbacksInStep) {
            thread->Post(std::move(outbox));
            outbox.clear();
            return;
        }
        // The lists change places before the batch runs, so anything raised meanwhile lands in
        // outbox for the next Flush, and both lists keep their capacity.
        std::swap(outbox, sending);
        thread->Run(sending);
        sending.clear();
    }

    // --- Loads ------------------------------------------------------------------------------
    Slot* Find(AdKind kind, std::string_view placement) {
        for (Slot& s : slots)
            if (s.kind == kind && s.placement == placement) return &s;
        return nullptr;
    }
    const Slot* Find(AdKind kind, std::string_view placement) const { return const_cast<Impl*>(this)->Find(kind, placement); }
    Slot& Get(AdKind kind, std::string_view placement) {
        if (Slot* s = Find(kind, placement)) return *s;
        slots.push_back({kind, std::string(placement)});
        return slots.back();
    }

    // Rates at or beyond the ends draw no number and so leave the generator where it was. In
    // between, at a rate of 0.25, a draw of 0.1 fills and one of 0.6 does not.
    bool Fills(AdKind kind) {
        const float rate = settings.fill(kind).fillRate;
        if (rate >= 1.f) return true;
        if (rate <= 0.f) return false;
        return std::uniform_real_distribution<float>(0.f, 1.f)(random) < rate;
    }

    // Only files the request; Tick answers it. Calls are counted before they are checked, so loads
    // includes refused ones and those that join a pending load: three calls during one wait make 3
    // loads but a single fill or failure.
    void Load(AdKind kind, std::string_view call, std::string_view placement, const AdPairs& extras) {
        AdCallLog::WritePairs(log.Begin(call, placement).Key("extras"), extras);
        log.End();
        ++counts[Index(kind)].loads;
        if (!initialised) return Fail(kind, std::string(placement), kNotInitialisedCode, "SDK is not initialised");
        if (placement.empty()) return Fail(kind, std::string(placement), kNoPlacementCode, "placement id is empty");
        Slot& slot = Get(kind, placement);
        if (slot.loading) {             // one answer serves every request made while it is on its way
            // The app's own request turns a pending banner refresh into an ordinary load, answered
            // by onAdLoad or onAdLoadFail. The wait already served still counts, as due is left
            // alone.
            slot.refresh = false;
            return;
        }
        slot.loading = true;
        slot.refresh = false;
        // Tick takes the frame time off this: 0.5 s at 0.2 s a frame goes 0.3, 0.1, -0.1, and the
        // third frame answers. Even a latency of 0 waits for the next Tick.
        slot.due = settings.fill(kind).latency;
    }

    // The callbacks copy these strings because they run after the caller has returned; with the
    // listener, the copies must fit InplaceJob::kCapacity. No slot is changed here, so after a
    // failed refresh the banner's old creative stays ready.
    void Fail(AdKind kind, std::string placement, std::string code, std::string message, bool refresh = false) {
        ++counts[Index(kind)].failures;
        switch (kind) {
            case AdKind::RewardedVideo:
                Tell(rewarded, [=](IRewardedVideoListener& l) { l.onRewardedVideoAdLoadFail(placement, code, message); });
                break;
            case AdKind::Interstitial:
                Tell(interstitial, [=](IInterstitialListener& l) { l.onInterstitialAdLoadFail(placement, code, message); });
                break;
            case AdKind::Banner:
                if (refresh) Tell(banner, [=](IBannerListener& l) { l.onAdAutoRefreshFail(placement, code, message); });
                else Tell(banner, [=](IBannerListener& l) { l.onAdLoadFail(placement, code, message); });
                break;
        }
    }

    // Ends a pending load with either a fill or a failure. loading is cleared first, so the slot
    // can take a new request whichever way it goes.
    void Answer(Slot& slot) {
        slot.loading = false;
        const AdKind kind = slot.kind;
        const std::string placement = slot.placement;
        const bool refresh = slot.refresh;
        // A full-screen ad already loaded is served from the cache; otherwise the network decides.
        // A banner always asks for a new creative, and keeps its old one if that fails.
        const bool cached = slot.ready && kind != AdKind::Banner;
        if (!cached && !Fills(kind)) {
            const AdFill& f = settings.fill(kind);
            return Fail(kind, placement, f.failureCode, f.failureMessage, refresh);
        }
        slot.ready = true;
        ++counts[Index(kind)].fills;
        switch (kind) {
            case AdKind::RewardedVideo: Tell(rewarded, [=](IRewardedVideoListener& l) { l.onRewardedVideoAdLoaded(placement); }); break;
            case AdKind::Interstitial: Tell(interstitial, [=](IInterstitialListener& l) { l.onInterstitialAdLoad(placement); }); break;
            case AdKind::Banner:
                if (refresh) Tell(banner, [=](IBannerListener& l) { l.onAdAutoRefresh(placement); });
                else Tell(banner, [=](IBannerListener& l) { l.onAdLoad(placement); });
                // With impressed cleared, PutBanner counts a show, restarts the refresh clock and
                // queues onAdImpress behind the callback queued above. A hidden banner is not
                // drawn; its new creative waits for ShowBanner.
                if (bannerState.placement == placement && !cached) {
                    bannerState.impressed = false;   // a new creative
                    if (bannerState.shown) PutBanner();
                }
                break;
        }
    }

    // --- Cards ------------------------------------------------------------------------------
    void OpenCard(AdKind kind, std::string_view placement) {
        card = {true, kind, std::string(placement)};
        ++counts[Index(kind)].shows;
        AdScreen::ShowCard(kind == AdKind::RewardedVideo ? AdScreen::CardKind::RewardedVideo : AdScreen::CardKind::Interstitial, placement);
        // A step of no time puts the countdown up at once, without waiting for the next Tick.
        UpdateCard(0.f);
    }

    float CardSeconds() const { return card.kind == AdKind::RewardedVideo ? settings.rewardedSeconds : settings.interstitialSeconds; }

    // Carries the card through countdown, end and close button. Once set, ended stays set, so the
    // end callbacks are queued once per card however long it stays open.
    void UpdateCard(float dt) {
        if (!card.active) return;
        card.elapsed += dt;
        const float remaining = CardSeconds() - card.elapsed;
        const std::string placement = card.placement;
        if (!card.ended && remaining <= 0.f) {
            card.ended = true;
            if (card.kind == AdKind::RewardedVideo) {
                AdScreen::SetRewardPending(false);
                Tell(rewarded, [=](IRewardedVideoListener& l) { l.onReward(placement); });
                Tell(rewarded, [=](IRewardedVideoListener& l) { l.onRewardedVideoAdPlayEnd(placement); });
            } else {
                Tell(interstitial, [=](IInterstitialListener& l) { l.onInterstitialAdEndPlayingVideo(placement); });
            }
        }
        // Rounded up, so 4.2 s left reads 5 and 0.1 s reads 1; 0 comes only when the card has
        // ended.
        const int seconds = card.ended ? 0 : static_cast<int>(std::ceil(remaining));
        if (seconds != card.shownSeconds) {   // the text changes once a second, not every frame
            card.shownSeconds = seconds;
            if (card.kind == AdKind::RewardedVideo) AdScreen::SetCountdown(card.ended ? "Reward earned" : fmt::format("Reward in {0} s", seconds));
            else AdScreen::SetCountdown(card.ended ? "" : fmt::format("Close in {0} s", seconds));
        }
        // A rewarded video can be left before its reward: with 30 s to run and a skip time of 5,
        // the button comes at 5 s. The minimum handles a skip time longer than the video. An
        // interstitial has to run its countdown out.
        const float closeAfter = card.kind == AdKind::RewardedVideo ? std::min(settings.rewardedSkipSeconds, CardSeconds()) : CardSeconds();
        if (card.elapsed >= closeAfter && !AdScreen::closeButtonShowing()) AdScreen::SetCloseButton(true);
    }

    // Whether the reward was earned is read from ended: closing a 30 s video at 12 s reports
    // false. The ad was used up when it was shown, so no slot changes here.
    void CloseCard() {
        if (!card.active) return;
        card.active = false;
        AdScreen::HideCard();
        const std::string placement = card.placement;
        if (card.kind == AdKind::RewardedVideo) {
            const bool earned = card.ended;
            Tell(rewarded, [=](IRewardedVideoListener& l) { l.onRewardedVideoAdPlayClosed(placement, earned); });
        } else {
            Tell(interstitial, [=](IInterstitialListener& l) { l.onInterstitialAdClose(placement); });
        }
    }

    void ClickCard() {
        if (!card.active) return;
        const std::string placement = card.placement;
        if (card.kind == AdKind::RewardedVideo) Tell(rewarded, [=](IRewardedVideoListener& l) { l.onRewardedVideoAdPlayClicked(placement); });
        else Tell(interstitial, [=](IInterstitialListener& l) { l.onInterstitialAdClick(placement); });
    }

    // --- Banner -----------------------------------------------------------------------------
    void PutBanner() {
        // rect holds a value here: the public ShowBanner sets it just before calling, and Answer
        // calls only for a banner already shown.
        AdScreen::ShowBanner(*bannerState.rect, bannerState.placement);
        bannerState.shown = true;
        if (!bannerState.impressed) {
            bannerState.impressed = true;
            bannerState.sinceRefresh = 0.f;
            ++counts[Index(AdKind::Banner)].shows;
            const std::string placement = bannerState.placement;
            Tell(banner, [=](IBannerListener& l) { l.onAdImpress(placement); });
        }
    }

    // The clock stands still while the banner is hidden or a load for it is pending. With a period
    // of 30 s and a latency of 1 s, a new creative therefore arrives about every 31 s. A period of
    // 0 or less turns refreshing off.
    void RefreshBanner(float dt) {
        if (!bannerState.shown || settings.bannerRefreshSeconds <= 0.f) return;
        Slot* slot = Find(AdKind::Banner, bannerState.placement);
        if (!slot || slot->loading) return;
        bannerState.sinceRefresh += dt;
        if (bannerState.sinceRefresh < settings.bannerRefreshSeconds) return;
        // Cleared here as well as on a new impression, so a refresh that fails is also followed by
        // a full wait.
        bannerState.sinceRefresh = 0.f;
        // Set directly, not through Load, so a refresh is neither logged nor counted as a load,
        // though its answer counts as a fill or failure.
        slot->loading = true;            // the refresh asks the network for a new creative
        slot->refresh = true;
        slot->due = settings.fill(AdKind::Banner).latency;
    }

    // Handles the banner's own close button and reports onAdClose; the public HideBanner reports
    // nothing.
    void CloseBanner() {
        if (!bannerState.shown) return;
        bannerState.shown = false;
        AdScreen::HideBanner();
        const std::string placement = bannerState.placement;
        Tell(banner, [=](IBannerListener& l) { l.onAdClose(placement); });
    }

    void ClickBanner() {
        const std::string placement = bannerState.placement;
        Tell(banner, [=](IBannerListener& l) { l.onAdClick(placement); });
    }

    // --- Frame ------------------------------------------------------------------------------
    void Tick() {
        const float dt = Time::unscaledDeltaTime();
        // Answers only queue their callbacks, so no listener can add a slot while this loop holds
        // a reference to one.
        for (size_t i = 0; i < slots.size(); ++i) {
            Slot& slot = slots[i];
            if (!slot.loading) continue;
            slot.due -= dt;
            if (slot.due <= 0.f) Answer(slot);
        }
        UpdateCard(dt);
        RefreshBanner(dt);
        // Comes last so that what this Tick raised goes out in the same frame, behind callbacks
        // queued earlier by app calls and presses.
        Flush();
    }

    // Back to the state before Init: default settings, a generator seeded from them, and loads
    // that fail until Init is called again. Callbacks still in outbox are dropped, but a batch
    // already posted runs on, since its jobs hold their listeners. The hook, subscriptions and
    // thread stay.
    void Reset() {
        settings = {};
        random.seed(settings.seed);
        initialised = false;
        initListener.reset();
        rewarded.reset();
        interstitial.reset();
        banner.reset();
        slots.clear();
        card = {};
        bannerState = {};
        counts = {};
        outbox.clear();
    }
};

// --- Construction ------------------------------------------------------------------------------

DesktopAdNetwork::DesktopAdNetwork() : m(std::make_unique<Impl>()) {
    // The lambdas below keep this plain pointer, so the destructor must withdraw every one of them
    // before Impl goes.
    Impl* impl = m.get();
    m->slots.reserve(8);
    m->outbox.reserve(16);
    m->sending.reserve(16);
    m->hook = FrameLoop::AddHook(FrameStage::Input, [impl] { impl->Tick(); }, HookOrder::AdNetwork);
    m->onReset = [impl] { impl->Reset(); };
    FrameLoop::onReset().Subscribe(m->onReset);
    m->onClose = [impl] { impl->CloseCard(); };
    m->onClick = [impl] { impl->ClickCard(); };
    m->onBannerClick = [impl] { impl->ClickBanner(); };
    m->onBannerClose = [impl] { impl->CloseBanner(); };
    AdScreen::onCloseCard().Subscribe(m->onClose);
    AdScreen::onCardClick().Subscribe(m->onClick);
    AdScreen::onBannerClick().Subscribe(m->onBannerClick);
    AdScreen::onCloseBanner().Subscribe(m->onBannerClose);
}

// Hook and subscriptions go first, while Impl still exists. An open card or banner is taken down
// without a callback, and callbacks not yet flushed are lost. Destroying Impl afterwards joins the
// callback thread.
DesktopAdNetwork::~DesktopAdNetwork() {
    FrameLoop::RemoveHook(m->hook);
    FrameLoop::onReset().Unsubscribe(m->onReset);
    AdScreen::onCloseCard().Unsubscribe(m->onClose);
    AdScreen::onCardClick().Unsubscribe(m->onClick);
    AdScreen::onBannerClick().Unsubscribe(m->onBannerClick);
    AdScreen::onCloseBanner().Unsubscribe(m->onBannerClose);
    if (m->card.active) AdScreen::HideCard();
    if (m->bannerState.shown) AdScreen::HideBanner();
}

// --- Set-up ----------------------------------------------------------------------------------

void DesktopAdNetwork::SetChannel(std::string_view channel) {
    m->log.Begin("SetChannel").Key("channel").String(channel);
    m->log.End();
}
void DesktopAdNetwork::SetCustomMap(const AdPairs& map) {
    AdCallLog::WritePairs(m->log.Begin("SetCustomMap").Key("map"), map);
    m->log.End();
}
void DesktopAdNetwork::SetLogDebug(bool enabled) {
    m->log.Begin("SetLogDebug").Key("enabled").Bool(enabled);
    m->log.End();
}

void DesktopAdNetwork::Init(std::string_view appId, std::string_view appKey, std::shared_ptr<IAdInitListener> listener) {
    m->log.Begin("Init").Key("appId").String(appId).Key("appKey").String(appKey);
    m->log.End();
    m->settings = AdNetworkSettings::Read(Application::persistentDataPath() + "/" + std::string(AdNetworkSettings::fileName));
    // Reseeding at each Init makes the same settings and the same sequence of calls give the same
    // fills.
    m->random.seed(m->settings.seed);
    m->initListener = std::move(listener);
    // Takes effect at once, so a load made straight after Init is accepted before the listener has
    // heard initSuccess. A later Init with an empty id or key turns the network off again.
    m->initialised = !appId.empty() && !appKey.empty();
    if (m->initialised) m->Tell(m->initListener, [](IAdInitListener& l) { l.initSuccess(); });
    else m->Tell(m->initListener, [](IAdInitListener& l) { l.initFail("app id and app key are required"); });
}

// --- Rewarded video --------------------------------------------------------------------------

void DesktopAdNetwork::SetRewardedVideoListener(std::shared_ptr<IRewardedVideoListener> listener) { m->rewarded = std::move(listener); }

// The settings go into the call log only; loads do not consult them.
void DesktopAdNetwork::AddRewardedVideoSettings(std::string_view placement, const AdPairs& perNetworkJson) {
    nlohmann::ordered_json networks = nlohmann::ordered_json::object();
    for (const auto& [network, json] : perNetworkJson) {   // each value is one network's settings as JSON text
        // The last argument turns exceptions off, so bad text gives a discarded value. It is then
        // logged as a JSON string: abc becomes "abc".
        nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json, nullptr, false);
        if (parsed.is_discarded()) Debug::LogWarning(fmt::format("Ad network settings for network {0} are not JSON: {1}", network, json));
        networks[network] = parsed.is_discarded() ? nlohmann::ordered_json(json) : parsed;
    }
    m->log.Begin("AddRewardedVideoSettings", placement).Key("settings").Raw(networks.dump());
    m->log.End();
}

void DesktopAdNetwork::LoadRewardedVideo(std::string_view placement, const AdPairs& extras) {
    m->Load(AdKind::RewardedVideo, "LoadRewardedVideo", placement, extras);
}

// False for a placement never loaded. It stays true while a further load is pending and turns
// false when the ad is shown.
bool DesktopAdNetwork::HasRewardedVideoReady(std::string_view placement) const {
    const Impl::Slot* slot = m->Find(AdKind::RewardedVideo, placement);
    return slot && slot->ready;
}

void DesktopAdNetwork::ShowRewardedVideo(std::string_view placement) {
    m->log.Record("ShowRewardedVideo", placement);
    Impl::Slot* slot = m->Find(AdKind::RewardedVideo, placement);
    // The callback needs a copy, since it runs after this call, when the caller's text may be
    // gone.
    const std::string id(placement);
    // One card at a time, of either kind: a show made while another card is up fails but leaves
    // its own ad ready for later.
    if (!slot || !slot->ready || m->card.active) {
        m->Tell(m->rewarded, [=](IRewardedVideoListener& l) {
            l.onRewardedVideoAdPlayFail(id, kNotReadyCode, "no rewarded video is ready to show");
        });
        return;
    }
    slot->ready = false;
    m->OpenCard(AdKind::RewardedVideo, placement);
    m->Tell(m->rewarded, [=](IRewardedVideoListener& l) { l.onRewardedVideoAdPlayStart(id); });
}

// --- Interstitial ----------------------------------------------------------------------------

void DesktopAdNetwork::SetInterstitialListener(std::shared_ptr<IInterstitialListener> listener) { m->interstitial = std::move(listener); }

void DesktopAdNetwork::LoadInterstitial(std::string_view placement, const AdPairs& extras) {
    m->Load(AdKind::Interstitial, "LoadInterstitial", placement, extras);
}

bool DesktopAdNetwork::HasInterstitialReady(std::string_view placement) const {
    const Impl::Slot* slot = m->Find(AdKind::Interstitial, placement);
    return slot && slot->ready;
}

void DesktopAdNetwork::ShowInterstitial(std::string_view placement) {
    m->log.Record("ShowInterstitial", placement);
    Impl::Slot* slot = m->Find(AdKind::Interstitial, placement);
    const std::string id(placement);
    if (!slot || !slot->ready || m->card.active) {
        m->Tell(m->interstitial, [=](IInterstitialListener& l) { l.onInterstitialAdFailedToShow(id); });
        return;
    }
    // Cleared before the card opens, so each loaded ad is shown once and the next show needs
    // another load.
    slot->ready = false;
    m->OpenCard(AdKind::Interstitial, placement);
    m->Tell(m->interstitial, [=](IInterstitialListener& l) { l.onInterstitialAdShow(id); });
    m->Tell(m->interstitial, [=](IInterstitialListener& l) { l.onInterstitialAdStartPlayingVideo(id); });
}

// --- Banner ----------------------------------------------------------------------------------

void DesktopAdNetwork::SetBannerListener(std::shared_ptr<IBannerListener> listener) { m->banner = std::move(listener); }

// The extras, a banner size among them, are only logged; the rectangle given to ShowBanner decides
// where the banner goes.
void DesktopAdNetwork::LoadBanner(std::string_view placement, const AdPairs& extras) {
    m->Load(AdKind::Banner, "LoadBanner", placement, extras);
}

void DesktopAdNetwork::ShowBanner(std::string_view placement, const AdRect& rect) {
    m->log.Begin("ShowBanner", placement).Key("rect").BeginArray().Int(rect.x).Int(rect.y).Int(rect.width).Int(rect.height).EndArray();
    m->log.End();
    Impl::Banner& b = m->bannerState;
    if (b.placement != placement) b = {std::string(placement)};
    // Remembered even when nothing can be drawn yet. A first fill does not put the banner up by
    // itself, so the app has to call ShowBanner again once it has loaded.
    b.rect = rect;
    const Impl::Slot* slot = m->Find(AdKind::Banner, placement);
    if (slot && slot->ready) m->PutBanner();   // nothing to draw until a creative has loaded
}

void DesktopAdNetwork::ShowBanner(std::string_view placement) {
    const Impl::Banner& b = m->bannerState;
    const int height = 200;   // without a rectangle of its own: the bottom of the screen
    // The placement's last rectangle is used again if there is one. Otherwise y counts from the
    // top: a 1080 × 1920 screen gives {0, 1720, 1080, 200}.
    ShowBanner(placement, b.placement == placement && b.rect ? *b.rect : AdRect{0, Screen::height() - height, Screen::width(), height});
}

void DesktopAdNetwork::HideBanner(std::string_view placement) {
    m->log.Record("HideBanner", placement);
    Impl::Banner& b = m->bannerState;
    // A late hide for a placement that has since been replaced must not take down the current
    // banner.
    if (b.placement != placement || !b.shown) return;
    // The rectangle, refresh clock and impressed are kept, so showing the same creative again
    // carries on where it stopped. A refresh already pending is still answered.
    b.shown = false;
    AdScreen::HideBanner();
}

// --- Facts -----------------------------------------------------------------------------------

const DesktopAdNetwork::Counts& DesktopAdNetwork::counts(AdKind kind) const { return m->counts[Index(kind)]; }
const AdNetworkSettings& DesktopAdNetwork::settings() const { return m->settings; }
bool DesktopAdNetwork::initialised() const { return m->initialised; }
// Until the first callback is flushed there is no thread, and the default id returned then matches
// no running thread.
std::thread::id DesktopAdNetwork::callbackThread() const { return m->thread ? m->thread->id() : std::thread::id(); }

}  // namespace Engine
