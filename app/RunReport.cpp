/*
 * Keeps a JSON report of the run up to date on disk while the game plays. Events from the watch,
 * the phone plugin and the sound manager fill one open level, and Tick adds the result screen's
 * texts later. A level that closes is turned into text once and kept in m_Closed; Write then puts
 * run-wide figures, that text and the level still open into a fresh document and replaces the
 * file. A level must be closed before the clock starts the next one, since closing reads the
 * clock's figures for it.
 */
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

#include <algorithm>

namespace App {

using namespace Engine;

namespace {
using LayoutHandler = Delegate<void(const Game::GameManager&)>;
using ResultHandler = Delegate<void(const Game::GameManager&, bool)>;
using SoundHandler = Delegate<void(const std::string&)>;
using CallHandler = Delegate<void(std::string_view, bool, std::span<const JavaValue>)>;

// The text of the label at `path` under the result screen's dialog, "" if there is none.
std::string ResultText(const GameObject& screen, std::string_view path) {
    // "comb/count" is looked up as "tweenPanel/comb/count". A missing object and an object without
    // a Text both give "".
    const Transform* t = screen.transform()->Find(std::string("tweenPanel/") + std::string(path));
    const Text* label = t ? t->gameObject()->GetComponent<Text>() : nullptr;
    return label ? label->text() : std::string();
}
}  // namespace

RunReport::RunReport(std::string path, uint32_t seed, PlayWatch& watch, FrameClock& clock)
    : m_Path(std::move(path)), m_Seed(seed), m_Watch(watch), m_Clock(clock) {
    // m_Closed is a document that is never ended: it opens the same "levels" array as the report,
    // so its entries are nested, and thus indented, alike. m_ClosedFrom marks where the entries
    // begin, which lets Write cut off the opening.
    m_Closed.Begin().Key("levels").BeginArray();
    m_ClosedFrom = m_Closed.text().size();
    Subscribe(true);
    Write();   // a path that cannot be written is said at the start, not after the run
}

// Still reaches into the watch, which therefore has to outlive the report. GameRun declares it
// before the report, so it is destroyed after it.
RunReport::~RunReport() { Subscribe(false); }

// Both directions build their delegates from the same object and methods, so that what is removed
// matches what was added. A new event needs its line in both halves. Sounds are the exception:
// Tick subscribes to them, as the sound manager may not exist yet at construction.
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
    // The manager may be gone by now, or may never have come up, so both are asked before it is
    // touched.
    if (m_SoundsWatched && Game::SoundManager::hasInstance())
        Game::SoundManager::instance()->onPlayed.Unsubscribe(SoundHandler(this, &RunReport::OnSound));
}

void RunReport::OnLayout(const Game::GameManager& game) {
    // Closes a level that was replaced without its result screen being closed; its entry keeps
    // finished as false. After OnResultClosed there is no open level and this does nothing.
    CloseLevel();
    // Only the first layout of the run sets off the allocation count; later levels go on with the
    // same one.
    if (!m_Played) m_Clock.CountAllocationsAfterNext();
    m_Played = true;
    m_Clock.StartLevel();
    Level& level = m_Level;
    level = Level{};
    level.level = game.atLevel;
    // One less than the list holds, so 12 panels give 11; the empty case is kept apart so that it
    // gives 0 and not -1.
    level.cubePlatforms = game.atCubePanels.empty() ? 0 : static_cast<int>(game.atCubePanels.size()) - 1;
    level.firstFrame = Time::frameCount();
    level.firstSecond = Time::unscaledTime();
    // Room for what a level records, so the counting adds nothing to the frames it watches.
    level.sounds.reserve(kReservedSounds);
    level.vibrations.reserve(static_cast<size_t>(2 * level.cubePlatforms) + kReservedSounds);
    m_Open = true;
    Write();
}

// Takes the counts from the game at once, but leaves the level open: its texts are still to be
// read by Tick, and its frames run on until the screen closes.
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
    // Set before CloseLevel, which writes the entry out for good; a later change would not reach
    // the report. It is set for a lost level as well as a won one.
    if (Level* level = open()) level->finished = true;
    CloseLevel();
    Write();
}

void RunReport::CloseLevel() {
    Level* level = open();
    if (!level) return;
    // Fixes the running figures at this moment, for WriteLevel reads the stored ones when told the
    // level is not running. Clearing m_Open keeps the level from being written a second time as
    // the open one.
    level->frames = Time::frameCount() - level->firstFrame;
    level->seconds = Time::unscaledTime() - level->firstSecond;
    const FrameClock::Figures frames = m_Clock.levelFrames();
    level->frameMsMax = frames.max;
    level->frameMsMean = frames.mean;
    level->frameMsP99 = frames.p99;
    m_Open = false;
    WriteLevel(m_Closed, *level, false);
}

void RunReport::OnSound(const std::string& path) {
    Level* level = open();
    if (!level) return;
    auto& sounds = level->sounds;
    // The list is sorted by path, so a binary search finds either the entry to count up or the
    // place for a new one. With "a" and "c" present, "b" goes between them. The report's sounds
    // come out in name order because of it.
    const auto at = std::lower_bound(sounds.begin(), sounds.end(), path, [](const auto& entry, const std::string& p) { return entry.first < p; });
    if (at != sounds.end() && at->first == path) ++at->second;
    else sounds.emplace(at, path, 1);
}

void RunReport::OnPluginCall(std::string_view method, bool, std::span<const JavaValue> args) {
    Level* level = open();
    // Other plugin calls are passed over, as are vibrations whose first argument is not a 32-bit
    // integer.
    if (!level || method != "OnVibrator" || args.empty()) return;
    if (const auto* time = std::get_if<int32_t>(&args[0])) level->vibrations.push_back(*time);
}

void RunReport::Tick() {
    // Tried every frame until the sound manager exists, then done once; the flag also tells the
    // destructor that there is something to undo.
    if (!m_SoundsWatched && Game::SoundManager::hasInstance()) {
        Game::SoundManager::instance()->onPlayed.Subscribe(SoundHandler(this, &RunReport::OnSound));
        m_SoundsWatched = true;
    }
    Level* level = open();
    // The texts are read once for each level, only after its result was reported and while the
    // screen is open.
    if (!level || !level->resultShown || level->result || !m_Watch.resultOpen()) return;
    if (Time::unscaledTime() - m_Watch.resultOpenedAt() < kResultReadAfter) return;
    const GameObject* screen = PlayWatch::resultScreen();
    if (!screen) return;
    // Labels that are not found are stored as "", and the result then counts as read, so there is
    // no second try.
    level->result = Level::Result{ResultText(*screen, "topPanel/Text"), ResultText(*screen, "levelCount"),
                                  ResultText(*screen, "comb/count"), ResultText(*screen, "good/count"),
                                  ResultText(*screen, "perfect/count")};
    Write();
}

// Members in name order, as the report has always been written.
void RunReport::Write() {
    const FrameClock::Figures f = m_Clock.figures();
    const FrameClock::Figures w = m_Clock.wholeFrames();
    const FrameClock::Allocations a = m_Clock.allocations();
    JsonWriter& out = m_Json;
    out.Begin().Key("allocations").BeginObject();
    out.Key("perFrameMax").Int(static_cast<int64_t>(a.perFrameMax)).Key("perFrameMedian").Number(a.perFrameMedian);
    out.Key("total").Int(static_cast<int64_t>(a.total)).EndObject();
    auto figuresOf = [&out](const char* name, const FrameClock::Figures& figures) {
        out.Key(name).BeginObject().Key("max").Number(figures.max).Key("mean").Number(figures.mean);
        out.Key("median").Number(figures.median).Key("p99").Number(figures.p99).EndObject();
    };
    figuresOf("frameCpuMs", f);
    figuresOf("frameMs", w);
    // Left out altogether when the clock does not measure it. Its place between "frameMs" and
    // "frames" keeps the name order, as capitals sort before small letters.
    if (m_Clock.measuresFrameWork()) figuresOf("frameWorkMs", m_Clock.frameWork());
    out.Key("frames").Int(Time::frameCount()).Key("gameSeconds").Number(Time::unscaledTime());
    out.Key("levels").BeginArray();
    // Finished levels are copied in as text, not formatted anew at each write. With no closed
    // level there is no brace to find and nothing is added.
    const std::string_view closed = m_Closed.text().substr(m_ClosedFrom);
    // The writer puts the line break and indent before the first item itself.
    if (const size_t first = closed.find('{'); first != std::string_view::npos) out.Raw(closed.substr(first));
    // Comes after the closed ones, so the array stays in the order of play.
    if (m_Open) WriteLevel(out, m_Level, true);
    out.EndArray().Key("seed").Int(m_Seed);
    // Throws if the file cannot be replaced, and the exception passes on through whichever handler
    // called Write.
    ReplaceFile(m_Path, out.End());
}

void RunReport::WriteLevel(JsonWriter& out, const Level& l, bool running) const {
    out.BeginObject().Key("cubePlatforms").Int(l.cubePlatforms).Key("finished").Bool(l.finished);
    // A running level takes its figures from the clock now, a closed one those CloseLevel stored.
    // Laid out at frame 100 and written at frame 160, a running level shows 60 frames.
    const FrameClock::Figures frames =
        running ? m_Clock.levelFrames() : FrameClock::Figures{.p99 = l.frameMsP99, .max = l.frameMsMax, .mean = l.frameMsMean};
    out.Key("frameMs").BeginObject().Key("max").Number(frames.max).Key("mean").Number(frames.mean).Key("p99").Number(frames.p99).EndObject();
    out.Key("frames").Int(running ? Time::frameCount() - l.firstFrame : l.frames);
    out.Key("goodCount").Int(l.goodCount).Key("herd").Int(l.herd).Key("level").Int(l.level);
    out.Key("maxCombCount").Int(l.maxCombCount).Key("perfectCount").Int(l.perfectCount);
    // Absent until Tick has read the screen, so an entry without "result" is normal for a level
    // cut short.
    if (const auto& r = l.result) {
        out.Key("result").BeginObject().Key("comb").String(r->comb).Key("good").String(r->good);
        out.Key("levelCount").String(r->levelCount).Key("perfect").String(r->perfect).Key("topText").String(r->topText).EndObject();
    }
    out.Key("seconds").Number(running ? Time::unscaledTime() - l.firstSecond : l.seconds);
    out.Key("sounds").BeginObject();
    for (const auto& [path, count] : l.sounds) out.Key(path).Int(count);
    out.EndObject().Key("vibrations").BeginArray();
    for (int time : l.vibrations) out.Int(time);
    out.EndArray().Key("won").Bool(l.won).EndObject();
}

}  // namespace App
