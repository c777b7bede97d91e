/*
 * Keeps the latest log lines in a ring that the log handler fills from any thread, and draws them
 * between a filter row and a command line. OnInit makes room and subscribes; OnReceivedLog drops
 * the oldest entry once the ring holds maxLine and writes the new one. Each OnGUI pass first
 * copies the ring if its version has moved, then draws from that copy alone. The filter row must
 * be drawn before the entries: it shows and zeroes the counts that DrawEntries then builds up
 * again.
 */
#include "framework/debug/DebugConsole.h"

#include "framework/debug/DebugSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Format.h"
#include "platform/gui/GUILayout.h"
#include "platform/gui/GUISystem.h"

#include <algorithm>

namespace Framework {

using namespace Engine;

namespace {
constexpr Color kWhite = Color::White();
constexpr Color kYellow{1.f, 0.92f, 0.016f, 1.f};
constexpr Color kRed{1.f, 0.25f, 0.2f, 1.f};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1.f};
constexpr size_t kReservedTextLength = 256;   // room each slot starts with: most lines fit
}  // namespace

// Hands out a used slot with its old type and text, so the caller must overwrite both. Doubling an
// empty ring would still give 0 slots, hence the floor of 16.
DebugConsole::LogInfo& DebugConsole::LogBook::Push() {
    if (size == slots.size()) Reserve(std::max<size_t>(2 * size, 16), 0);
    ++size;
    return slots[(first + size - 1) % slots.size()];
}

// Needs a non-empty ring. The slot keeps its text, whose room a later Push takes over.
void DebugConsole::LogBook::PopFront() {
    first = (first + 1) % slots.size();
    --size;
}

void DebugConsole::LogBook::Reserve(size_t entries, size_t textLength) {
    if (entries <= slots.size()) return;
    std::vector<LogInfo> ring(entries);
    // Unrolls the ring so that the oldest entry lands in slot 0: with 4 full slots and first at 3,
    // they are taken from 3, 0, 1, 2. The modulus is still the old slot count here, and first may
    // only be reset after the swap.
    for (size_t i = 0; i < size; ++i) ring[i] = std::move(slots[(first + i) % slots.size()]);
    for (size_t i = size; i < entries; ++i) ring[i].content.reserve(textLength);
    slots.swap(ring);
    first = 0;
}

std::array<DebugConsole::LogData, 5> DebugConsole::s_LogDataMap{{
    {LogType::Log, kWhite, 0, true},
    {LogType::Warning, kYellow, 0, false},
    {LogType::Assert, kYellow, 0, false},
    {LogType::Exception, kRed, 0, true},
    {LogType::Error, kRed, 0, true},
}};

DebugConsole::LogData& DebugConsole::DataOf(LogType type) {
    for (LogData& d : s_LogDataMap)
        if (d.type == type) return d;
    // A type without a row of its own is shown and counted as Log.
    return s_LogDataMap[0];
}

void DebugConsole::OnInit() {
    // Limits only the room made in advance: a maxLine of 5000 starts with 1000 slots and Push
    // grows the ring from there.
    const size_t entries = static_cast<size_t>(std::clamp(maxLine, 1, 1000));
    m_LogList.With([&](LogBook& book) { book.Reserve(entries, kReservedTextLength); });
    m_Handler = Debug::Handler(this, &DebugConsole::OnReceivedLog);
    // Subscribed last, since another thread may log at once and the ring has to be ready by then.
    Debug::logMessageReceivedThreaded().Subscribe(m_Handler);
    m_Subscribed = true;
}

void DebugConsole::OnDestroy() {
    // The destructor calls this again after the host did; the flag makes the second call do
    // nothing.
    if (!m_Subscribed) return;
    Debug::logMessageReceivedThreaded().Unsubscribe(m_Handler);
    m_Subscribed = false;
}

DebugConsole::~DebugConsole() { OnDestroy(); }   // never leave a handler to a freed page

void DebugConsole::OnReceivedLog(const std::string& condition, const std::string& stackTrace, LogType type) {
    const int32_t most = maxLine;
    m_LogList.With([&](LogBook& book) {
        // With maxLine at 100, the 101st line pushes out the first. The size test keeps PopFront
        // off an empty ring when maxLine is 0 or less; one entry is kept then.
        if (static_cast<int64_t>(book.size) >= most && book.size > 0) book.PopFront();
        LogInfo& entry = book.Push();
        entry.type = type;
        entry.content.clear();
        AppendFormat(entry.content, FORMAT_CONSOLE, LogTypeName(type), condition, stackTrace);
        ++book.version;
    });
}

std::vector<DebugConsole::LogInfo> DebugConsole::entries() const {
    return m_LogList.With([](const LogBook& book) {
        std::vector<LogInfo> list;
        list.reserve(book.size);
        for (size_t i = 0; i < book.size; ++i) list.push_back(book.at(i));
        return list;
    });
}

void DebugConsole::TakeSnapshot() {
    m_LogList.With([this](const LogBook& book) {
        // The snapshot's version starts at the highest 64-bit value and the ring's at 0, so the
        // first pass copies.
        if (book.version == m_SnapshotVersion) return;
        m_SnapshotVersion = book.version;
        // The copy only grows, to keep its texts' room; slots from m_SnapshotSize on hold stale
        // entries and must not be drawn.
        if (m_Snapshot.size() < book.size) m_Snapshot.resize(book.size);
        for (size_t i = 0; i < book.size; ++i) {
            const LogInfo& e = book.at(i);
            m_Snapshot[i].type = e.type;
            m_Snapshot[i].content.assign(e.content);   // reuses the slot's capacity
        }
        m_SnapshotSize = book.size;
    });
}

void DebugConsole::OnGUI() {
    TakeSnapshot();
    DrawFilterRow();
    const GUISkin& skin = GUISystem::skin();
    DrawEntries(GUILayout::LineHeight(skin.textArea) + 2.f * skin.box.padding + 8.f);   // room for the input row
    DrawInputRow();
}

void DebugConsole::DrawFilterRow() {
    GUISkin& skin = GUISystem::skin();
    GUILayout::BeginHorizontal(GUI_BOX);
    for (LogData& data : s_LogDataMap) {
        skin.button.textColor = data.open ? data.color : kGrey;
        m_Label.clear();
        Engine::AppendFormat(m_Label, FORMAT_MENU, LogTypeName(data.type), data.count);
        if (GUILayout::Button(m_Label)) data.open = !data.open;
        data.count = 0;
    }
    GUILayout::EndHorizontal();
    skin.button.textColor = kWhite;
}

void DebugConsole::DrawEntries(float reserveBelow) {
    GUISkin& skin = GUISystem::skin();
    GUILayout::BeginScrollView(m_ScrollPosition, GUI_BOX, GUIOptions{0.f, -reserveBelow});
    for (size_t i = 0; i < m_SnapshotSize; ++i) {
        const LogInfo& entry = m_Snapshot[i];
        LogData& data = DataOf(entry.type);
        // Counted before the filter test, so a closed severity still shows its number on the
        // button.
        ++data.count;
        if (!data.open) continue;
        skin.label.textColor = data.color;
        GUILayout::Label(entry.content);
    }
    GUILayout::EndScrollView();
    skin.label.textColor = kWhite;
}

void DebugConsole::DrawInputRow() {
    const float u = static_cast<float>(DebugSystem::size());
    const GUISkin& skin = GUISystem::skin();
    // The text area takes what the two 4u buttons leave of the row.
    const float spacing = 4.f;
    // With a screen 1000 wide, u at 40 and a padding of 4, this leaves 1000 - 320 - 8 - 12 = 660.
    // On a very narrow screen it can turn negative, so the width used is at least u.
    const float areaWidth = static_cast<float>(Screen::width()) - 8.f * u - 2.f * skin.box.padding - 3.f * spacing;
    GUILayout::BeginHorizontal(GUI_BOX);
    GUILayout::TextArea(m_InputText, GUILayout::Width(std::max(areaWidth, u)));
    if (GUILayout::Button(GUI_OK, GUILayout::Width(4.f * u))) {
        // Handlers get a reference to m_InputText itself, so it may be cleared only after they
        // return.
        onInputSubmit.Invoke(m_InputText);
        m_InputText.clear();
    } else if (GUILayout::Button(GUI_CLEAR, GUILayout::Width(4.f * u))) {
        m_LogList.With([](LogBook& book) {
            // The slots stay allocated. This pass has already drawn its snapshot; the new version
            // makes the next one show the empty list.
            book.first = book.size = 0;
            ++book.version;
        });
    }
    GUILayout::EndHorizontal();
}

}  // namespace Framework
