/*
 * Exercises saved preferences through their public calls and through the prefs.json file behind
 * them. The fixture points Application's data path at a folder of its own for each test, so the
 * tests can plant, read and link the file directly. PlayerPrefs::Reload stands in for a restart:
 * it drops what is in memory and reads the file again. Log lines collected in logs show how often
 * a problem was reported, so tests clear them before the step they measure. Two tests fork real
 * processes, to kill a writer midway and to let several writers compete.
 */
#include "platform/core/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/support/EngineTest.h"

#include <csignal>
#include <functional>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Gives a test an empty data folder and restores the previous path afterwards, so that no test
// sees another's preferences.
class PlayerPrefsTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep test processes running side by side out of each
        // other's folders.
        m_Folder = fs::temp_directory_path() / ("bh_prefs_" + std::to_string(::getpid()) + "_" + info->name());
        // A folder left by an earlier run with the same process id would bring old preferences in.
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        m_Previous = Application::persistentDataPath();
        Application::SetPersistentDataPath(m_Folder.string());
        // Comes after the path change, so that values held from an earlier test give way to the
        // new, empty folder.
        PlayerPrefs::Reload();
    }
    void TearDown() override {
        // The path goes back before the folder is removed, so the application is not left pointing
        // at a deleted folder.
        Application::SetPersistentDataPath(m_Previous);
        fs::remove_all(m_Folder);
        EngineTest::TearDown();
    }
    std::string File() const { return (m_Folder / "prefs.json").string(); }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Truncates an existing file. The stream is a temporary, so the text is flushed and the file
    // closed by the end of the statement, before the code under test opens it.
    static void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // Counts since the last logs.clear(), or since the start of the test if there was none.
    int Warnings() const {
        int n = 0;
        for (const auto& l : logs) n += l.type == LogType::Warning;
        return n;
    }
    int Errors() const {
        int n = 0;
        for (const auto& l : logs) n += l.type == LogType::Error;
        return n;
    }

    fs::path m_Folder;
    std::string m_Previous;
};

TEST_F(PlayerPrefsTest, ValuesByKeyWithDefaults) {
    EXPECT_EQ(PlayerPrefs::GetInt("atLevel", 1), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("atLevel"));
    PlayerPrefs::SetInt("atLevel", 12);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("name", "Ünïcode name");
    EXPECT_EQ(PlayerPrefs::GetInt("atLevel", 1), 12);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ünïcode name");
    // A key of another type reads as absent.
    EXPECT_EQ(PlayerPrefs::GetString("atLevel", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);
    // Setting a key replaces its kind along with its value, so the integer 12 is gone and the
    // default comes back.
    PlayerPrefs::SetString("atLevel", "now a string");
    EXPECT_EQ(PlayerPrefs::GetInt("atLevel", 1), 1);
    PlayerPrefs::DeleteKey("atLevel");
    EXPECT_FALSE(PlayerPrefs::HasKey("atLevel"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    EXPECT_EQ(PlayerPrefs::GetString("name", "x"), "x");
}

TEST_F(PlayerPrefsTest, ValuesSurviveARestart) {
    PlayerPrefs::SetInt("atLevel", 7);
    PlayerPrefs::SetInt("isOpenSound", 0);
    PlayerPrefs::SetFloat("whole", 2.f);     // stays a float, though it has no fraction
    PlayerPrefs::SetString("Cache_ab12", "3");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    // Save is not called first: each change has to reach the file by itself.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("atLevel"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("isOpenSound", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 2.f);
    EXPECT_EQ(PlayerPrefs::GetString("Cache_ab12"), "3");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // Must come before the mismatched read of "whole" below, which adds a warning.
    EXPECT_EQ(Warnings() + Errors(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("whole", -1), -1);
    EXPECT_EQ(Warnings(), 1) << "a float read as an integer is named";
}

TEST_F(PlayerPrefsTest, FollowsTheDataFolder) {
    PlayerPrefs::SetInt("here", 1);
    const fs::path other = m_Folder / "other";
    fs::create_directories(other);
    // No Reload here or at the switch back: changing the path alone has to change which
    // preferences are seen.
    Application::SetPersistentDataPath(other.string());
    EXPECT_FALSE(PlayerPrefs::HasKey("here"));
    PlayerPrefs::SetInt("there", 2);
    Application::SetPersistentDataPath(m_Folder.string());
    EXPECT_EQ(PlayerPrefs::GetInt("here"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("there"));
}

TEST_F(PlayerPrefsTest, AChangeReplacesTheFileRatherThanRewritingIt) {
    // An old copy linked to the file before a change must stay whole: the new file comes in by
    // rename, never by writing over the old one, where a crash could leave half of it.
    PlayerPrefs::SetInt("atLevel", 1);
    const std::string before = Read(File());
    const std::string snapshot = File() + ".snapshot";
    // A hard link is a second name for the same file data. Writing in place would change the
    // snapshot too, while a rename gives prefs.json new data and leaves the old to the snapshot.
    fs::create_hard_link(File(), snapshot);
    PlayerPrefs::SetInt("atLevel", 2);
    EXPECT_EQ(Read(snapshot), before);
    EXPECT_NE(Read(File()), before);
    for (const auto& entry : fs::directory_iterator(m_Folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(PlayerPrefsTest, KilledBetweenWritesLeavesAReadableFile) {
    for (int round = 0; round < 3; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must never return from this block, or it would run the rest of the test and
        // the teardown, which deletes the folder the parent still uses. That is why it leaves by
        // _exit or by the signal.
        if (child == 0) {   // writes without end until killed
            ::close(pipeFds[0]);
            for (int i = 1;; ++i) {
                PlayerPrefs::SetInt("counter", i);
                PlayerPrefs::SetString("text", std::string(static_cast<size_t>(i % 50) * 4096, 'x'));   // long writes
                const char tick = 1;
                // One byte goes out only after both values of step i are set, so each byte the
                // parent reads stands for a finished step.
                if (::write(pipeFds[1], &tick, 1) != 1) ::_exit(1);
            }
        }
        ::close(pipeFds[1]);
        // The rounds wait for 10, 17 and 24 finished steps, so the kills come at different points
        // and text sizes. The parent has closed its own write end, so a child that dies early ends
        // the read instead of blocking it.
        const int completed = 10 + 7 * round;
        for (int got = 0; got < completed; ++got) {
            char tick;
            ASSERT_EQ(::read(pipeFds[0], &tick, 1), 1);
        }
        ::kill(child, SIGKILL);   // lands somewhere inside the next writes
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[0]);
        // Confirms that the child was still writing when killed and had not left through _exit(1).
        ASSERT_TRUE(WIFSIGNALED(status));

        // The parent's memory dates from before the fork, so the child's values are visible only
        // after reading the file.
        PlayerPrefs::Reload();
        const int counter = PlayerPrefs::GetInt("counter", -1);
        EXPECT_GE(counter, completed);
        const size_t length = PlayerPrefs::GetString("text", "?").size();
        // The two values are set one after the other, so a kill between them leaves the text one
        // step behind. With counter 12, the length is 12 * 4096 = 49152 or, from step 11, 45056.
        // The default "?" has length 1 and fits neither, so a missing text fails.
        EXPECT_TRUE(length == static_cast<size_t>(counter % 50) * 4096 || length == static_cast<size_t>((counter - 1) % 50) * 4096);
        EXPECT_EQ(Warnings(), 0) << "the file was whole";
        PlayerPrefs::DeleteAll();   // the next round starts over; a temporary file left behind is no obstacle
    }
    EXPECT_FALSE(fs::exists(File() + ".corrupt"));
}

TEST_F(PlayerPrefsTest, CorruptFileIsSetAsideWithOneWarning) {
    const char* contents[] = {
        "{\"atLevel\": 5,",                      // cut short
        "not json at all",
        "[1, 2, 3]",                             // JSON, but not an object
        "\"just a string\"",
        "{\"atLevel\": 1e400}",                  // no double holds it: not valid JSON to the parser
        "",
    };
    int n = 0;
    for (const char* text : contents) {
        // A folder for each case, so the name ".corrupt" is still free and the copy found there
        // belongs to this text.
        const fs::path folder = m_Folder / std::to_string(n++);
        fs::create_directories(folder);
        Application::SetPersistentDataPath(folder.string());
        const std::string file = (folder / "prefs.json").string();
        WriteText(file, text);
        logs.clear();
        // The file was written after the path was set and Reload is not called, so this first read
        // has to trigger loading it.
        EXPECT_EQ(PlayerPrefs::GetInt("atLevel", 1), 1) << text;
        EXPECT_EQ(Warnings(), 1) << text;
        EXPECT_EQ(Read(file + ".corrupt"), text) << "kept as it was";
        PlayerPrefs::SetInt("atLevel", 2);
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("atLevel", 1), 2) << "a fresh file replaces it";
        // Still one: the file written by SetInt loads without a further warning.
        EXPECT_EQ(Warnings(), 1) << text;
    }
    // A second corrupt file does not overwrite the first one set aside.
    Application::SetPersistentDataPath((m_Folder / "0").string());
    // Folder 0 still holds the copy set aside for the first text, so the new one has to take
    // another name.
    const std::string file = (m_Folder / "0" / "prefs.json").string();
    WriteText(file, "{{{");
    PlayerPrefs::Reload();
    EXPECT_EQ(Read(file + ".corrupt2"), "{{{");
    EXPECT_EQ(Read(file + ".corrupt"), contents[0]);
}

TEST_F(PlayerPrefsTest, UnwritableFolderGivesOneErrorAndKeepsValuesInMemory) {
    // A folder cannot be created beneath a regular file, even by root, so saving fails whatever
    // the user's permissions.
    const fs::path blocker = m_Folder / "file";
    WriteText(blocker.string(), "a file where the folder should be");
    Application::SetPersistentDataPath((blocker / "data").string());
    PlayerPrefs::SetInt("atLevel", 3);
    PlayerPrefs::SetInt("atLevel", 4);
    PlayerPrefs::SetString("name", "kept");
    PlayerPrefs::Save();
    // Three changes and an explicit Save all meet the same obstacle, yet it is reported once.
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("atLevel"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "kept");
}

TEST_F(PlayerPrefsTest, AValueOfAnotherKindIsLeftOutAloneWithAWarningNamingIt) {
    // The integers lie outside the 32-bit range, which ends at 2147483647; the last of them is the
    // largest unsigned 64-bit value. 1e39 fits a double but exceeds the largest float, about
    // 3.4e38.
    struct Case {
        const char* value;
        const char* says;
    } cases[] = {
        {"{\"nested\": 1}", "\"bad\" holds an object, not a number or a string"},
        {"[7]", "\"bad\" holds a list, not a number or a string"},
        {"true", "\"bad\" holds a boolean, not a number or a string"},
        {"null", "\"bad\" holds null, not a number or a string"},
        {"99999999999", "\"bad\" holds an integer out of range"},
        {"-99999999999", "\"bad\" holds an integer out of range"},
        {"18446744073709551615", "\"bad\" holds an integer out of range"},
        {"1e39", "\"bad\" holds a number beyond the range of a float"},
        {"-1e39", "\"bad\" holds a number beyond the range of a float"},
    };
    for (const Case& c : cases) {
        // The bad entry sits between good ones, so the values after it show that loading goes on
        // past it.
        const std::string text = std::string("{\"atLevel\": 7, \"bad\": ") + c.value + ", \"volume\": 0.5, \"name\": \"n\"}";
        WriteText(File(), text);
        logs.clear();
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("atLevel"), 7) << c.value;
        EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f) << c.value;
        EXPECT_EQ(PlayerPrefs::GetString("name"), "n") << c.value;
        EXPECT_FALSE(PlayerPrefs::HasKey("bad")) << c.value;
        ASSERT_EQ(logs.size(), 1u) << c.value;
        EXPECT_EQ(logs[0].type, LogType::Warning);
        EXPECT_NE(logs[0].message.find(c.says), std::string::npos) << logs[0].message;
        EXPECT_EQ(Read(File()), text) << "the file stays as it is until the next change";
        EXPECT_FALSE(fs::exists(File() + ".corrupt"));
    }
}

TEST_F(PlayerPrefsTest, AKeyReadAsAnotherKindWarnsOncePerKey) {
    WriteText(File(), "{\"atLevel\": \"7\"}");
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("atLevel", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("atLevel", 1), 1);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_TRUE(Logged("Preference \"atLevel\" holds a string, not an integer; it reads as absent.", LogType::Warning));
    EXPECT_EQ(PlayerPrefs::GetString("atLevel"), "7") << "the value itself is kept";
}

TEST_F(PlayerPrefsTest, NonFiniteFloatsAreRefusedAndTheOldValueKept) {
    PlayerPrefs::SetFloat("volume", 0.5f);
    const std::string before = Read(File());
    // Each round makes two refused calls, one on an existing key and one on a new key, hence two
    // errors. The file must stay byte for byte the same.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        logs.clear();
        PlayerPrefs::SetFloat("volume", bad);
        PlayerPrefs::SetFloat("fresh", bad);
        EXPECT_EQ(Errors(), 2) << bad;
        EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
        EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
        EXPECT_EQ(Read(File()), before);
    }
    // The largest float has to survive the trip through text without being taken for a number
    // beyond the range.
    PlayerPrefs::SetFloat("max", std::numeric_limits<float>::max());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetFloat("max"), std::numeric_limits<float>::max()) << "the largest float reads back";
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(PlayerPrefsTest, AFileThatCannotBeReadIsNeverSetAsideNorWrittenOver) {
    // A folder in the file's place; and, where permissions bind (not as root), a file without them.
    struct Case {
        // make puts an unreadable thing in the file's place; state returns the content that must
        // have survived.
        const char* what;
        std::function<void()> make;
        std::function<std::string()> state;
    };
    std::vector<Case> cases = {
        {"a folder", [&] { fs::create_directories(File()); WriteText(File() + "/inside", "kept"); },
         [&] { return Read(File() + "/inside"); }},
    };
    // Root reads files whatever their permissions, so this case would not fail to load there. Its
    // state function first gives back the read permission, or the test could not look inside
    // either.
    if (::geteuid() != 0)
        cases.push_back({"no permission", [&] { WriteText(File(), "{\"atLevel\": 9}"); fs::permissions(File(), fs::perms::none); },
                         [&] { fs::permissions(File(), fs::perms::owner_read); return Read(File()); }});
    for (const Case& c : cases) {
        fs::remove_all(File());
        c.make();
        logs.clear();
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("atLevel", 1), 1) << c.what;
        PlayerPrefs::SetInt("atLevel", 4);
        PlayerPrefs::Save();
        EXPECT_EQ(PlayerPrefs::GetInt("atLevel", 1), 4) << c.what << ": the run goes on in memory";
        // One line for the whole case: neither SetInt nor Save adds an error about the change that
        // was not written.
        ASSERT_EQ(logs.size(), 1u) << c.what;
        EXPECT_EQ(logs[0].type, LogType::Warning);
        EXPECT_NE(logs[0].message.find("cannot be read"), std::string::npos) << logs[0].message;
        EXPECT_FALSE(fs::exists(File() + ".corrupt")) << c.what;
        const std::string state = c.state();
        EXPECT_TRUE(state == "kept" || state == "{\"atLevel\": 9}") << c.what << ": " << state;
        // remove_all is needed because the first case leaves a folder with a file in it.
        fs::remove_all(File());
    }
}

TEST_F(PlayerPrefsTest, ProcessesSharingTheFolderNeverFailAWrite) {
    // Each writes its own key in turns with the others; every write lands whole, the last one wins.
    constexpr int kWriters = 3, kWrites = 200;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            // Errors are counted inside the child, whose memory the parent cannot see; the exit
            // status carries the result back.
            Debug::Handler count([&](const std::string&, const std::string&, LogType t) { failures += t == LogType::Error; });
            Debug::logMessageReceivedThreaded().Subscribe(count);
            for (int i = 1; i <= kWrites; ++i) PlayerPrefs::SetInt("writer" + std::to_string(w), i);
            ::_exit(failures == 0 ? 0 : 1);
        }
        // Waiting starts only after the last fork, so that the writers can overlap.
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed to save";
    }
    PlayerPrefs::Reload();
    EXPECT_EQ(Warnings(), 0) << "the file is whole";
    int found = 0;
    // Keys of other writers may be missing or old, because the last file written replaces the
    // rest. That last write is some writer's final one, so at least one key must hold 200.
    for (int w = 0; w < kWriters; ++w) found += PlayerPrefs::GetInt("writer" + std::to_string(w)) == kWrites;
    EXPECT_GE(found, 1) << "the last complete write is there";
    for (const auto& entry : fs::directory_iterator(m_Folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
