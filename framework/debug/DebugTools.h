// The tools page: one button that records a few seconds of profiler data to a file.
#pragma once

#include "framework/debug/DebugObject.h"

#include <string>
#include <string_view>

namespace Framework {

class DebugTools : public DebugObject {
public:
    static constexpr std::string_view TITLE = "Tools";
    static constexpr std::string_view GUI_PROFILER = "Profiler";

    const std::string& title() const override { return m_Title; }
    void OnGUI() override;

private:
    const std::string m_Title{TITLE};
};

}  // namespace Framework
