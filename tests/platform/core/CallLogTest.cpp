// Call logs: JSON lines as the JSON library writes them, built without allocating, written whole
// by the log's own thread, rotated at the size limit with one previous file kept.
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

#include "platform/core/Application.h"
#include "platform/core/CallLog.h"
#include "platform/core/JsonWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Checks the JSON writer against the text nlohmann::json dumps for the same values, then uses that
// writer to feed call logs whose files are read back line by line. The log tests share a fixture
// that points the persistent data path at a temporary folder of their own and puts the old path
// back afterwards. Appended lines are looked for on disk only after a Flush or after the log has
// been destroyed.
TEST(JsonWriter, WritesWhatTheJsonLibraryDumps) {
    // The floats widened to double need more digits than their literals show, and NaN and infinity
    // have no JSON form: the library dumps them as null, so the writer must too.
    const std::vector<double> numbers = {0.0, 2.0, -1.5, 0.1, static_cast<double>(0.2f), 1e-5, 123456789.0, 1e21, 1e300,
                                         static_cast<double>(1.f / 60.f), std::nan(""), std::numeric_limits<double>::infinity()};
    // The explicit length keeps the embedded nul and the x after it, which a plain literal would
    // lose.
    const std::vector<std::string> strings = {"", "plain", "quote \" and \\ back", "tab\tline\nfeed\r\b\f", std::string("nul\0x", 5),
                                              "\x01\x1f control", "UTF-8: \xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80"};
    JsonWriter line(16);   // small, so it has to grow too
    for (double x : numbers) {
        // An ordered_json keeps keys in insertion order, matching a writer that emits them in call
        // order; the plain json type would sort them.
        nlohmann::ordered_json expected = {{"n", x}, {"i", -42}, {"b", true}, {"z", nullptr}};
        line.Begin().Key("n").Number(x).Key("i").Int(-42).Key("b").Bool(true).Key("z").Null();
        EXPECT_EQ(line.End(), expected.dump() + "\n") << x;
    }
    for (const std::string& s : strings) {
        nlohmann::ordered_json expected = {{"s", s}, {"list", {s, 1, {{"k", s}}}}, {"empty", nlohmann::ordered_json::array()}};
        line.Begin().Key("s").String(s).Key("list").BeginArray().String(s).Int(1).BeginObject().Key("k").String(s).EndObject().EndArray();
        line.Key("empty").BeginArray().EndArray();
        EXPECT_EQ(line.End(), expected.dump() + "\n") << s;
    }
    // The library's dump throws on invalid UTF-8 by default, so there is no text to compare with.
    // The line is parsed back instead: each of the two bad bytes has become U+FFFD, the bytes EF
    // BF BD.
    line.Begin().Key("bad").String("\xff\xfe ok");
    const std::string text(line.End());
    EXPECT_EQ(nlohmann::json::parse(text)["bad"], "\xef\xbf\xbd\xef\xbf\xbd ok") << "invalid UTF-8 is replaced, never thrown";
}

TEST(JsonWriter, WritesWhatTheJsonLibraryDumpsIndented) {
    // This type sorts its keys, so the keys here are chosen to be in alphabetical order already,
    // the same order as the calls below.
    const nlohmann::json expected = {{"a", {{"empty", nlohmann::json::object()}, {"list", {1, {2.5, "x"}, nlohmann::json::array()}}}},
                                     {"b", nullptr}, {"c", {{{"k", false}}}}};
    // Indent 0 is a case of its own: the library still breaks lines but puts no spaces before
    // them.
    for (int indent : {0, 1, 2, 4}) {
        JsonWriter out(16, indent);
        out.Begin().Key("a").BeginObject().Key("empty").BeginObject().EndObject().Key("list").BeginArray().Int(1);
        out.BeginArray().Number(2.5).String("x").EndArray().BeginArray().EndArray().EndArray().EndObject();
        out.Key("b").Null().Key("c").BeginArray().BeginObject().Key("k").Bool(false);   // left open: End closes both
        EXPECT_EQ(out.End(), expected.dump(indent) + "\n") << indent;
        EXPECT_EQ(out.Begin().End(), nlohmann::json::object().dump(indent) + "\n");
    }
    JsonWriter bare;
    // Without Begin there is no enclosing object, and text() carries no closing newline. The last
    // number is the largest 64-bit unsigned value, which a signed integer could not hold.
    bare.Reset().BeginArray().Number(0.1).Int(-3).Unsigned(18446744073709551615ull).EndArray();
    EXPECT_EQ(bare.text(), nlohmann::json({0.1, -3, 18446744073709551615ull}).dump()) << "a top value of any kind";

    JsonWriter spaced(16, JsonWriter::kSpacedLine);
    spaced.Begin().Key("a").BeginArray().Int(1).BeginObject().Key("k").String("v").Key("e").BeginArray().EndArray().EndObject();
    // The spaced style stays on one line with a space after each colon and comma, while an empty
    // array stays closed up. It is compared with a literal, as dump has no such layout.
    EXPECT_EQ(spaced.End(), "{\"a\": [1, {\"k\": \"v\", \"e\": []}]}\n");
}

class CallLogTest : public Testing::EngineTest {
protected:
    // The process id in the folder name keeps test processes running side by side apart, and the
    // removal clears what an earlier run with the same id left behind.
    void SetUp() override {
        EngineTest::SetUp();
        m_Saved = Application::persistentDataPath();
        dir = fs::temp_directory_path() / ("bh-calllog-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Application::SetPersistentDataPath(dir.string());
    }
    // The size limit and the data path are set through static calls and would leak into later
    // tests. The path is put back before its folder is deleted.
    void TearDown() override {
        CallLog::SetSizeLimit(CallLog::kDefaultSizeLimit);
        Application::SetPersistentDataPath(m_Saved);
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    // A file that cannot be opened gives an empty list, so a missing log shows up as a wrong line
    // count.
    static std::vector<std::string> Lines(const fs::path& file) {
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Returns an owned copy, which stays valid when the same writer begins its next line.
    static std::string Call(JsonWriter& line, int n) { return std::string(line.Begin().Key("n").Int(n).End()); }

    fs::path dir;

private:
    std::string m_Saved;
};

TEST_F(CallLogTest, LinesArriveWholeAndInOrderAndAppendingAllocatesNothing) {
    CallLog log("calls.jsonl", "Test calls");
    JsonWriter line;
    log.Append(Call(line, 0));   // the folder is taken in and the buffers are warm
    log.Flush();
    Testing::AllocationCounter counter;
    for (int i = 1; i < 1000; ++i) {   // 50 KB: within the pending buffer however far the writer lags
        line.Begin().Key("n").Int(i).Key("what").String("a call with some text in it");
        // End's result goes straight to the log here: Call would build a std::string each time,
        // and its allocation would be counted.
        log.Append(line.End());
    }
    EXPECT_EQ(counter.count(), 0u);
    log.Flush();
    const std::vector<std::string> lines = Lines(dir / "calls.jsonl");
    ASSERT_EQ(lines.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(nlohmann::json::parse(lines[static_cast<size_t>(i)])["n"], i);
}

TEST_F(CallLogTest, RotatesAtTheSizeLimitKeepingOnePreviousFile) {
    CallLog::SetSizeLimit(1000);
    CallLog log("calls.jsonl", "Test calls");
    JsonWriter line;
    // A line such as {"n":100} with its newline is 10 bytes, so a file of 1000 bytes holds about a
    // hundred. The 300 lines need at least three files' worth of room, which forces more than one
    // rotation.
    const size_t lineBytes = Call(line, 100).size();   // every n below has three digits
    for (int i = 100; i < 400; ++i) {
        log.Append(line.Begin().Key("n").Int(i).End());
        log.Flush();   // one line per batch, so the limit is met line by line
    }
    const std::vector<std::string> current = Lines(dir / "calls.jsonl"), previous = Lines(dir / "calls.jsonl.1");
    EXPECT_LE(fs::file_size(dir / "calls.jsonl"), 1000u);
    EXPECT_LE(fs::file_size(dir / "calls.jsonl.1"), 1000u);
    EXPECT_GE(fs::file_size(dir / "calls.jsonl.1") + lineBytes, 1000u) << "a file is set aside only when the next line would not fit";
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(previous.empty());
    EXPECT_EQ(nlohmann::json::parse(current.back())["n"], 399);
    // The numbers run on from the previous file to the current one, so no line is lost or repeated
    // at the turn.
    EXPECT_EQ(nlohmann::json::parse(previous.back())["n"].get<int>() + 1, nlohmann::json::parse(current.front())["n"].get<int>());
    EXPECT_FALSE(fs::exists(dir / "calls.jsonl.2"));
}

TEST_F(CallLogTest, AnUnwritableFolderIsSaidOnceAndTheLogGoesOnWhenItIsWritableAgain) {
    CallLog log("calls.jsonl", "Test calls");
    JsonWriter line;
    std::ofstream(dir / "blocked") << "x";
    Application::SetPersistentDataPath((dir / "blocked").string());   // a file, not a folder
    // Each line is flushed by itself, so the log meets the failure three times and still may
    // report it only once.
    for (int i = 0; i < 3; ++i) {
        log.Append(Call(line, i));
        log.Flush();
    }
    int errors = 0;
    // rfind with position 0 tests for a prefix, and each matching entry adds one.
    for (const auto& l : logs) errors += l.type == LogType::Error && l.message.rfind("Test calls are not recorded: ", 0) == 0;
    EXPECT_EQ(errors, 1);
    Application::SetPersistentDataPath(dir.string());
    log.Append(Call(line, 3));
    log.Flush();
    ASSERT_EQ(Lines(dir / "calls.jsonl").size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(Lines(dir / "calls.jsonl")[0])["n"], 3);
}

// There is no Flush here; the closing brace destroys the log, and the file is read only after
// that.
TEST_F(CallLogTest, PendingLinesAreWrittenWhenTheLogGoes) {
    {
        CallLog log("calls.jsonl", "Test calls");
        JsonWriter line;
        for (int i = 0; i < 100; ++i) log.Append(Call(line, i));
    }
    EXPECT_EQ(Lines(dir / "calls.jsonl").size(), 100u);
}

}  // namespace
