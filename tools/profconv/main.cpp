// profconv: turns a profiler log (binary, as the profiler records it) into trace-event JSON.
//   profconv RECORDING.log [OUT.json]     (default: the recording's name with .json)
#include "platform/core/File.h"
#include "platform/profiler/ProfileFile.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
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
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) output.resize(dot);
        output += ".json";
    }
    // The recording would be lost under its own conversion (REC.json gives REC.json by default).
    std::error_code same;
    if (std::filesystem::equivalent(input, output, same)) {
        std::fprintf(stderr, "profconv: %s: the output would overwrite the recording itself; name another output file\n", input.c_str());
        return 2;
    }
    try {
        const Engine::ProfileRecording recording = Engine::ProfileFile::ReadFile(input);
        if (const std::error_code error = Engine::File::Write(output, Engine::ProfileFile::ToTraceJson(recording) + '\n'))
            throw std::runtime_error("can't write " + output + ": " + error.message());
        std::printf("profconv: %zu frames to %s%s\n", recording.frames.size(), output.c_str(),
                    recording.truncated ? " (the recording ends in a cut-short frame, left out)" : "");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "profconv: %s: %s\n", input.c_str(), e.what());
        return 1;
    }
}
