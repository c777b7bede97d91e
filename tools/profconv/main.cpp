// profconv: turns a profiler log (binary, as the profiler records it) into trace-event JSON.
//   profconv RECORDING.log [OUT.json]     (default: the recording's name with .json)
#include "platform/profiler/ProfileFile.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    // The argc tests come first, so argv[1] is read only when it exists.
    if (argc < 2 || argc > 3 || std::string(argv[1]) == "--help") {
        std::fputs("usage: profconv RECORDING.log [OUT.json]\n"
                   "Writes the recording's frames and stages as trace-event JSON for trace viewers.\n", stderr);
        return 2;
    }
    const std::string input = argv[1];
    std::string output = argc == 3 ? argv[2] : input;
    if (argc == 2) {
        const size_t dot = output.find_last_of('.');
        const size_t slash = output.find_last_of('/');
        // The dot counts as an extension only after the last slash: "a/run.log" becomes
        // "a/run.json", while "runs.d/log" keeps its folder's dot and becomes "runs.d/log.json".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) output.resize(dot);
        output += ".json";
    }
    try {
        // Read before the output is opened: if this throws, an existing output file has not been
        // truncated yet.
        const Engine::ProfileRecording recording = Engine::ProfileFile::ReadFile(input);
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << Engine::ProfileFile::ToTraceJson(recording) << '\n';
        // A failed write only sets the stream's error state, and buffered data may fail as late as
        // the flush, so success is reported only after this test.
        if (!out.flush()) throw std::runtime_error("can't write " + output);
        std::printf("profconv: %zu frames to %s%s\n", recording.frames.size(), output.c_str(),
                    recording.truncated ? " (the recording ends in a cut-short frame, left out)" : "");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "profconv: %s: %s\n", input.c_str(), e.what());
        return 1;
    }
}
