// soundgen [FOLDER]: writes the game's sound effects as WAV files into FOLDER.
#include "tools/soundgen/SoundGen.h"

#include <iostream>
#include <string_view>

namespace {

constexpr const char* kDefaultFolder = "assets/resources/Sounds";

// The caller picks the stream: requested help goes to standard output, usage errors to standard
// error.
void PrintUsage(std::ostream& out)
{
    out << "usage: soundgen [FOLDER]\n"
           "Synthesizes the game's sound effects (16-bit PCM mono, 44.1 kHz WAV) into FOLDER\n"
           "(default " << kDefaultFolder << "), replacing files of the same name.\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2)
    {
        PrintUsage(std::cerr);
        return 2;
    }
    const std::string_view argument = argc == 2 ? argv[1] : kDefaultFolder;
    if (argument == "--help" || argument == "-h")
    {
        PrintUsage(std::cout);
        return 0;
    }
    // Without this test a mistyped option would become the name of a folder. A folder that starts
    // with a dash can still be given as "./-name".
    if (argument.starts_with('-'))
    {
        std::cerr << "soundgen: unknown option " << argument << '\n';
        PrintUsage(std::cerr);
        return 2;
    }
    // WriteAllClips goes on after a clip fails, so exit code 1 can leave some files written.
    return Tools::WriteAllClips(argument, std::cout) ? 0 : 1;
}
