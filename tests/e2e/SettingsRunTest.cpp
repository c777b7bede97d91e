// The settings screen across a quit: what one run switches off there stays off in the next run on
// the same data folder, in the sounds the report counts and in the calls the phone plug-in records,
// while the advertising the game reports through the plug-in goes on as before.
#include "tests/e2e/ProgramRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace Testing {
namespace {

const char* const kOneShotClips[] = {"Sounds/good", "Sounds/perfect", "Sounds/comb", "Sounds/click", "Sounds/level", "Sounds/peng"};

// The stored preferences; an object without keys while nothing was stored yet.
json Prefs(const ProgramRun& run) {
    const std::string text = run.Read("data/prefs.json");
    return text.empty() ? json::object() : json::parse(text);
}

// The plug-in calls of the data folder's record, one JSON object a line.
std::vector<json> PluginCalls(const ProgramRun& run) {
    std::vector<json> calls;
    std::istringstream in(run.Read("data/plugin-calls.jsonl"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) calls.push_back(json::parse(line));
    return calls;
}

int CallsOf(const std::vector<json>& calls, const std::string& method) {
    int n = 0;
    for (const json& c : calls) n += c["method"] == method;
    return n;
}

// Purchase reports the game sends for the interstitials it shows ("插屏 - <where>").
int InterstitialReports(const std::vector<json>& calls) {
    int n = 0;
    for (const json& c : calls)
        n += c["method"] == "OnPurchase" && !c["args"].empty() && c["args"][0].is_string() &&
             c["args"][0].get<std::string>().rfind("插屏", 0) == 0;
    return n;
}

json Play(ProgramRun& run, const std::string& arguments) {
    const int code = run.Run("--headless " + arguments + " --report " + run.File("report.json"));
    EXPECT_EQ(code, 0) << run.output;
    return json::parse(run.Read("report.json"));
}

TEST(SettingsRunTest, SwitchesTurnedOffInOneRunStayOffInTheNext) {
    struct Case {
        const char* name;
        const char* switchLine;   // what run 1 presses between opening and closing the settings
        int clicksHeard;          // run 1's click sounds: the switch's own click comes before sound goes off
        bool sound;               // as run 2 finds the switches
        bool vibrate;
    } cases[] = {
        {"nothing switched", "", 2, true, true},   // shows that run 2 does sound and vibrate by default
        {"sound off", "3.5 click settingPanel/tweenPanel/soundBtn\n", 2, false, true},
        {"vibration off", "3.5 click settingPanel/tweenPanel/vibrateBtn\n", 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run;

        // Run 1: open the settings from the title, maybe flip a switch, close them, quit.
        run.Write("settings.txt", std::string("2.5 click interfacePanel/settingBtn\n") + c.switchLine +
                                      "4.5 click settingPanel/tweenPanel/closeBtn\n");
        const json first = Play(run, "--script " + run.File("settings.txt") + " --frames 360 --seed 4");
        ASSERT_EQ(first["levels"].size(), 1u);
        EXPECT_FALSE(first["levels"][0]["finished"]) << "the settings were all run 1 did";
        EXPECT_EQ(first["levels"][0]["sounds"].value("Sounds/click", 0), c.clicksHeard) << "the buttons were pressed";
        EXPECT_EQ(Prefs(run).value("isOpenSound", 1), c.sound ? 1 : 0);
        EXPECT_EQ(Prefs(run).value("isVibrate", 1), c.vibrate ? 1 : 0);

        // Run 2: a new process on the same folder fails two levels; its own plug-in record only.
        std::filesystem::remove(run.File("data/plugin-calls.jsonl"));
        const json second = Play(run, "--autoplay=miss-at=1 --levels 2 --seed 4");
        ASSERT_EQ(second["levels"].size(), 2u);
        for (const json& level : second["levels"]) {
            SCOPED_TRACE("level " + level["level"].dump());
            EXPECT_TRUE(level["finished"]);
            EXPECT_FALSE(level["won"]);
            if (c.sound) {
                EXPECT_EQ(level["sounds"].value("Sounds/peng", 0), 1) << "the miss";
                EXPECT_GE(level["sounds"].value("Sounds/click", 0), 1) << "the restart button";
            } else {
                for (const char* clip : kOneShotClips) EXPECT_EQ(level["sounds"].value(clip, 0), 0) << clip;
            }
            EXPECT_EQ(level["vibrations"], c.vibrate ? json::array({5}) : json::array()) << "the failure's long buzz";
        }
        const std::vector<json> calls = PluginCalls(run);
        EXPECT_EQ(CallsOf(calls, "OnVibrator"), c.vibrate ? 2 : 0);
        EXPECT_EQ(InterstitialReports(calls), 1) << "the first restart asks for an interstitial, the second shows it";
        EXPECT_EQ(Prefs(run).value("isOpenSound", 1), c.sound ? 1 : 0) << "run 2 kept the switch as it found it";
        EXPECT_EQ(Prefs(run).value("isVibrate", 1), c.vibrate ? 1 : 0);
    }
}

}  // namespace
}  // namespace Testing
