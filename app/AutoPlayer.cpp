#include "app/AutoPlayer.h"

#include "app/PlayWatch.h"
#include "app/ScreenPointer.h"
#include "game/play/GameManager.h"
#include "platform/ads/AdScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace App {

using namespace Engine;

AutoPlayer::Mode AutoPlayer::Mode::Parse(const std::string& text) {
    Mode m;
    if (text == "perfect") m.kind = Kind::Perfect;
    else if (text == "good") m.kind = Kind::Good;
    else if (text == "random") m.kind = Kind::Random;
    else if (text == "first") m.kind = Kind::First;
    else if (text.rfind("miss-at=", 0) == 0) {
        const std::string k = text.substr(8);
        auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), m.missAt);
        if (ec != std::errc() || end != k.data() + k.size() || m.missAt < 1)
            throw std::invalid_argument("--autoplay=miss-at=K: expected a tap number K of 1 or more, got \"" + k + "\"");
        m.kind = Kind::MissAt;
    } else {
        throw std::invalid_argument("--autoplay: unknown mode \"" + text + "\" (perfect, good, miss-at=K, random or first)");
    }
    return m;
}

AutoPlayer::AutoPlayer(Mode mode, uint32_t seed, PlayWatch& watch, std::optional<int> levels)
    : m_Mode(mode), m_Random(seed ^ 0xB07B07u), m_Watch(watch), m_Levels(levels) {}

void AutoPlayer::Click(Vector2 at) {
    ScreenPointer::Press(at);
    m_Held = at;
}

bool AutoPlayer::TryPressButton(const char* path) {
    RectTransform* button = ScreenPointer::Find(path);
    if (!button) return false;
    const Vector2 at = ScreenPointer::CentreOf(*button);
    if (!ScreenPointer::Reaches(*button->gameObject(), at)) return false;   // covered (a fade, a pop-in)
    Click(at);
    return true;
}

void AutoPlayer::Tick() {
    if (m_Done) return;
    if (m_Held) {   // a press lasts one frame, as a quick tap
        ScreenPointer::Release(*m_Held);
        m_Held.reset();
        return;
    }
    if (m_DoneIn > 0 && --m_DoneIn == 0) {
        m_Done = true;
        return;
    }
    // An ad over the game is closed as soon as it lets the player (a rewarded one is watched out).
    if (AdScreen::cardShowing()) {
        if (const auto close = AdScreen::closeButtonPosition(); close && !AdScreen::rewardPending()) Click(*close);
        return;
    }
    Game::GameManager* game = PlayWatch::game();
    if (!game) return;

    if (m_Watch.resultOpen()) {
        m_WaitingFrom.reset();
        if (m_ResultPressed || Time::unscaledTime() - m_Watch.resultOpenedAt() < kResultReadSeconds) return;
        if (TryPressButton("resultPanel/tweenPanel/nextBtn") || TryPressButton("resultPanel/tweenPanel/restartBtn")) {
            m_ResultPressed = true;
            m_Taps = 0;
            m_Aim.reset();
            ++m_Finished;
            if (m_Levels && m_Finished >= *m_Levels) m_DoneIn = 2;   // the release, then the click it makes
        }
        return;
    }
    m_ResultPressed = false;

    if (game->isGameOver) {
        m_WaitingFrom.reset();
        TryPressButton("interfacePanel/topBtn");   // only there in the title state
        return;
    }
    Play(*game);
}

AutoPlayer::Aim AutoPlayer::NextAim() {
    switch (m_Mode.kind) {
    case Mode::Kind::Perfect: return Aim::Perfect;
    case Mode::Kind::Good: return Aim::Good;
    case Mode::Kind::First: return Aim::First;
    case Mode::Kind::MissAt: return m_Taps + 1 == m_Mode.missAt ? Aim::Water : Aim::Perfect;
    case Mode::Kind::Random: {
        const int roll = std::uniform_int_distribution<int>(0, 99)(m_Random);
        return roll < 60 ? Aim::Perfect : roll < 90 ? Aim::Good : Aim::Water;
    }
    }
    return Aim::Perfect;
}

bool AutoPlayer::TipOverWater(const Game::GameManager& game) {
    const Game::Bridge* red = game.atBridgeRed.Get();
    const Transform* tip = red ? red->tail() : nullptr;
    if (!tip) return false;
    const Vector3 at = tip->position();
    // A platform's corners lie 0.71 of its width from its middle: keep clear of that.
    const int from = std::max(0, game.atIndex - 1), to = std::min(static_cast<int>(game.atCubePanels.size()) - 1, game.atIndex + 2);
    for (int i = from; i <= to; ++i) {
        const Game::cubePanel* p = game.atCubePanels[static_cast<size_t>(i)].Get();
        if (!p) continue;
        const Vector3 c = p->transform()->position();
        const float dx = at.x - c.x, dz = at.z - c.z;
        const float clear = 0.75f * p->transform()->lossyScale().x + 0.5f;
        if (dx * dx + dz * dz < clear * clear) return false;
    }
    return true;
}

int AutoPlayer::TouchedIndex(const Game::GameManager& game) {
    const Transform* target = game.targetCubePanel.Get();
    const Game::cubePanel* touched = target ? target->gameObject()->GetComponentInParent<Game::cubePanel>(true) : nullptr;
    if (!touched) return -1;
    for (size_t i = 0; i < game.atCubePanels.size(); ++i)
        if (game.atCubePanels[i].Get() == touched) return static_cast<int>(i);
    return -1;
}

bool AutoPlayer::WantsTap(const Game::GameManager& game, Aim aim) const {
    if (aim == Aim::Water) return !game.isExact && TipOverWater(game);
    const int touched = game.isExact ? TouchedIndex(game) : -1;
    // Any platform further on than the next is taken at once; the next one only once a whole
    // turn has shown no such chance, so every level still ends.
    if (aim == Aim::First)
        return touched > game.atIndex + 1 || (touched == game.atIndex + 1 && Time::unscaledTime() - m_AimSince >= kOneTurn);
    // The next platform, not one further on that the tip may sweep over.
    if (touched != game.atIndex + 1) return false;
    const bool patient = Time::unscaledTime() - m_AimSince < kAimPatience;
    if (aim == Aim::Perfect) return game.isPerfect || !patient;
    return !game.isPerfect || !patient;
}

void AutoPlayer::Play(Game::GameManager& game) {
    if (!game.atBridgeRed) return;
    // A tap is judged in the next frame's input stage: wait for its verdict before aiming again.
    if (m_WaitingFrom) {
        // One frame brings the verdict; a tap that reached nothing is tried again after a second.
        if (game.passCubeCount == *m_WaitingFrom && Time::unscaledTime() - m_TappedAt < 1.f) return;
        m_WaitingFrom.reset();
    }
    if (!m_Aim) {
        m_Aim = NextAim();
        m_AimSince = Time::unscaledTime();
    }
    if (!WantsTap(game, *m_Aim)) return;
    if (Time::unscaledTime() - m_AimSince >= kAimPatience && !m_Impatient) {
        m_Impatient = true;
        Debug::LogWarning("The built-in player waited two turns of the bridge for the landing it wanted and took another.");
    }
    Click(ScreenPointer::PlayAreaPoint());
    ++m_Taps;
    m_WaitingFrom = game.passCubeCount;
    m_TappedAt = Time::unscaledTime();
    m_Aim.reset();
}

}  // namespace App
