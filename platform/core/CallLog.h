// A JSON-lines record of the calls a desktop stand-in receives (the ad network, the phone
// plug-in), in a file of the persistent data folder. The caller hands over complete lines
// (JsonWriter builds them without allocating); a thread of the log's own writes them in batches,
// so the calling thread only copies the line (where the platform runs no worker threads, the
// appending thread writes each line itself). Every line reaches the file whole. Pending lines are
// written at once by Flush and FlushAll (the points a crash must not lose, and the tests), and
// when the log is destroyed.
//
// The file is rotated at a size limit (a setting, default 1 MiB): before a batch would take it
// past the limit it is renamed to "<name>.1", replacing the previous one, and a new file begins.
// A file that cannot be written is said once (as "<what> are not recorded: <reason>", on the
// thread that appends, at its next Append or Flush) until a batch goes through again; the run goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class CallLog {
public:
    static constexpr uint64_t kDefaultSizeLimit = 1u << 20;

    CallLog(std::string fileName, std::string what);   // e.g. "ad-calls.jsonl", "Ad calls"
    ~CallLog();                                          // writes what is pending
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    // --- Writing -------------------------------------------------------------------------------
    void Append(std::string_view line);   // one complete line, newline included; to the current data folder
    void Flush();                         // returns once every line appended so far is in the file
    static void FlushAll();               // every call log's

    // --- Settings ------------------------------------------------------------------------------
    static void SetSizeLimit(uint64_t bytes);   // 0: no limit
    static uint64_t sizeLimit();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace Engine
