// The console page: the engine's log as it arrives (from any thread), filtered per severity, with
// a command line whose text is handed to onInputSubmit. Each filter button shows how many entries
// of its severity the list held at the previous pass.
#pragma once

#include "framework/debug/DebugObject.h"
#include "platform/core/Delegate.h"
#include "platform/core/Log.h"
#include "platform/core/Synchronized.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

class DebugConsole : public DebugObject {
public:
    static constexpr std::string_view TITLE = "Console";
    static constexpr std::string_view FORMAT_CONSOLE = "[{0}] {1}\n{2}";
    static constexpr std::string_view FORMAT_MENU = "{0} ({1})";
    static constexpr std::string_view GUI_BOX = "Box";
    static constexpr std::string_view GUI_OK = "OK";
    static constexpr std::string_view GUI_CLEAR = "Clear";

    struct LogInfo {
        Engine::LogType type = Engine::LogType::Log;
        std::string content;
    };
    struct LogData {
        Engine::LogType type;
        Engine::Color color;
        int32_t count = 0;
        bool open = true;
    };
    // Display settings per severity, in the order of the filter buttons.
    static std::array<LogData, 5> s_LogDataMap;

    int32_t maxLine = 100;                                  // most entries kept
    Engine::Event<const std::string&> onInputSubmit;        // the input line, when OK is pressed

    const std::string& title() const override { return m_Title; }
    void OnInit() override;
    void OnGUI() override;
    void OnDestroy() override;
    ~DebugConsole() override;

    // The log handler; any thread.
    void OnReceivedLog(const std::string& condition, const std::string& stackTrace, Engine::LogType type);

    // --- Reading (tests, tools) ------------------------------------------------------------------
    std::vector<LogInfo> entries() const;                   // a copy, oldest first
    static LogData& DataOf(Engine::LogType type);
    std::string& inputText() { return m_InputText; }
    Engine::Vector2& scrollPosition() { return m_ScrollPosition; }

private:
    void DrawFilterRow();
    void DrawEntries(float reserveBelow);
    void DrawInputRow();
    void TakeSnapshot();

    const std::string m_Title{TITLE};
    // The entries are written by the log handler on any thread and read by the GUI pass, so they
    // are reached only through Synchronized; the pass draws from a main-thread copy, so nothing it
    // draws (a control that logs) can wait on the entries while they are held.
    // The entries in a ring of slots that keep their texts' room, so a full console takes a new
    // line without allocating (a slot is written over, not freed and made anew).
    struct LogBook {
        std::vector<LogInfo> slots;                         // the ring; grows only while the list does
        size_t first = 0, size = 0;                         // the oldest entry's slot, and how many
        uint64_t version = 0;                               // bumped by each change

        const LogInfo& at(size_t i) const { return slots[(first + i) % slots.size()]; }
        LogInfo& Push();                                    // a slot after the newest, for a new entry
        void PopFront();
        void Reserve(size_t entries, size_t textLength);
    };
    Engine::Synchronized<LogBook> m_LogList;
    std::vector<LogInfo> m_Snapshot;                        // main thread: the list as last copied
    uint64_t m_SnapshotVersion = ~uint64_t{0};
    size_t m_SnapshotSize = 0;
    std::string m_InputText;
    Engine::Vector2 m_ScrollPosition{0.f, 0.f};
    std::string m_Label;                                    // scratch for button texts
    Engine::Debug::Handler m_Handler;
    bool m_Subscribed = false;
};

}  // namespace Framework
