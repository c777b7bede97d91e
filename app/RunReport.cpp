#include "app/RunReport.h"

#include "app/FrameClock.h"
#include "app/OutputFile.h"
#include "app/PlayWatch.h"
#include "game/play/GameManager.h"
#include "game/services/SoundManager.h"
#include "platform/android/DesktopPhonePlugin.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace App {

using namespace Engine;
using nlohmann::json;

namespace {
using LayoutHandler = Delegate<void(const Game::GameManager&)>;
using ResultHandler = Delegate<void(const Game::GameManager&, bool)>;
using SoundHandler = Delegate<void(const std::string&)>;
using CallHandler = Delegate<void(std::string_view, bool, std::span<const JavaValue>)>;

// The text of the label at `path` under the result screen's dialog, "" if there is none.
std::string ResultText(const GameObject& screen, std::string_view path) {
    const Transform* t = screen.transform()->Find(std::string("tweenPanel/") + std::string(path));
    const Text* label = t ? t->gameObject()->GetComponent<Text>() : nullptr;
    return label ? label->text() : std::string();
}
}  // namespace

RunReport::RunReport(std::string path, uint32_t seed, PlayWatch& watch, const FrameClock& clock)
    : m_Path(std::move(path)), m_Seed(seed), m_Watch(watch), m_Clock(clock) {
    Subscribe(true);
    Write();   // a path that cannot be written is said at the start, not after the run
}

RunReport::~RunReport() { Subscribe(false); }

void RunReport::Subscribe(bool on) {
    const LayoutHandler layout(this, &RunReport::OnLayout);
    const ResultHandler result(this, &RunReport::OnResult);
    const Delegate<void()> closed(this, &RunReport::OnResultClosed);
    const CallHandler call(this, &RunReport::OnPluginCall);
    if (on) {
        m_Watch.onLayout.Subscribe(layout);
        m_Watch.onResult.Subscribe(result);
        m_Watch.onResultClosed.Subscribe(closed);
        DesktopPhonePlugin::onCall().Subscribe(call);
        return;
    }
    m_Watch.onLayout.Unsubscribe(layout);
    m_Watch.onResult.Unsubscribe(result);
    m_Watch.onResultClosed.Unsubscribe(closed);
    DesktopPhonePlugin::onCall().Unsubscribe(call);
    if (m_SoundsWatched && Game::SoundManager::hasInstance())
        Game::SoundManager::instance()->onPlayed.Unsubscribe(SoundHandler(this, &RunReport::OnSound));
}

void RunReport::OnLayout(const Game::GameManager& game) {
    CloseLevel();
    if (m_PlayFrom == SIZE_MAX) m_PlayFrom = m_Clock.frames() + 1;
    Level level;
    level.level = game.atLevel;
    level.cubePlatforms = game.atCubePanels.empty() ? 0 : static_cast<int>(game.atCubePanels.size()) - 1;
    level.firstFrame = Time::frameCount();
    level.firstSecond = Time::unscaledTime();
    m_Levels.push_back(std::move(level));
    m_Open = true;
    Write();
}

void RunReport::OnResult(const Game::GameManager& game, bool won) {
    Level* level = open();
    if (!level) return;
    level->resultShown = true;
    level->won = won;
    level->goodCount = game.goodCount;
    level->perfectCount = game.perfectCount;
    level->maxCombCount = game.maxCombCount;
    level->herd = static_cast<int>(game.followAnimals.size());
    Write();
}

void RunReport::OnResultClosed() {
    if (Level* level = open()) level->finished = true;
    CloseLevel();
    Write();
}

void RunReport::CloseLevel() {
    Level* level = open();
    if (!level) return;
    level->frames = Time::frameCount() - level->firstFrame;
    level->seconds = Time::unscaledTime() - level->firstSecond;
    m_Open = false;
}

void RunReport::OnSound(const std::string& path) {
    if (Level* level = open()) ++level->sounds[path];
}

void RunReport::OnPluginCall(std::string_view method, bool, std::span<const JavaValue> args) {
    Level* level = open();
    if (!level || method != "OnVibrator" || args.empty()) return;
    if (const auto* time = std::get_if<int32_t>(&args[0])) level->vibrations.push_back(*time);
}

void RunReport::Tick() {
    if (!m_SoundsWatched && Game::SoundManager::hasInstance()) {
        Game::SoundManager::instance()->onPlayed.Subscribe(SoundHandler(this, &RunReport::OnSound));
        m_SoundsWatched = true;
    }
    Level* level = open();
    if (!level || !level->resultShown || level->result || !m_Watch.resultOpen()) return;
    if (Time::unscaledTime() - m_Watch.resultOpenedAt() < kResultReadAfter) return;
    const GameObject* screen = PlayWatch::resultScreen();
    if (!screen) return;
    level->result = json{{"topText", ResultText(*screen, "topPanel/Text")}, {"levelCount", ResultText(*screen, "levelCount")},
                         {"comb", ResultText(*screen, "comb/count")}, {"good", ResultText(*screen, "good/count")},
                         {"perfect", ResultText(*screen, "perfect/count")}};
    Write();
}

json RunReport::ToJson() const {
    const FrameClock::Figures f = m_Clock.figures();
    json levels = json::array();
    for (const Level& l : m_Levels) {
        const bool running = &l == &m_Levels.back() && m_Open;
        json entry{{"level", l.level}, {"cubePlatforms", l.cubePlatforms}, {"finished", l.finished}, {"won", l.won},
                   {"goodCount", l.goodCount}, {"perfectCount", l.perfectCount}, {"maxCombCount", l.maxCombCount},
                   {"herd", l.herd},
                   {"frames", running ? Time::frameCount() - l.firstFrame : l.frames},
                   {"seconds", running ? Time::unscaledTime() - l.firstSecond : l.seconds},
                   {"sounds", l.sounds}, {"vibrations", l.vibrations}};
        if (l.result) entry["result"] = *l.result;
        levels.push_back(std::move(entry));
    }
    const FrameClock::Figures w = m_Clock.wholeFrames();
    const FrameClock::Allocations a = m_Clock.allocations(m_PlayFrom);
    return json{{"seed", m_Seed}, {"frames", Time::frameCount()}, {"gameSeconds", Time::unscaledTime()},
                {"frameCpuMs", {{"median", f.median}, {"p99", f.p99}, {"max", f.max}}},
                {"frameMs", {{"median", w.median}, {"p99", w.p99}, {"max", w.max}}},
                {"allocations", {{"perFrameMedian", a.perFrameMedian}, {"perFrameMax", a.perFrameMax}, {"total", a.total}}},
                {"levels", std::move(levels)}};
}

void RunReport::Write() { ReplaceFile(m_Path, ToJson().dump(1) + "\n"); }

}  // namespace App
