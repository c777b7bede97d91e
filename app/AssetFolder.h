// Where the program's asset folder is, decided once at start and handed to the engine
// (Engine::Application::SetDataPath), the first of:
//   1. the folder named on the command line (--assets DIR);
//   2. the folder named by BRIDGEHERD_ASSETS in the environment;
//   3. an installed program's own: <prefix>/share/bridgeherd/assets beside <prefix>/bin/bridgeherd;
//   4. the source tree's assets/, for a build run where it was built.
#pragma once

#include <filesystem>
#include <string>

namespace App {

// `environment` is BRIDGEHERD_ASSETS's value or null; `program` the running executable's path.
std::string AssetFolder(const std::string& commandLine, const char* environment, const std::filesystem::path& program);

// <prefix>/share/bridgeherd/<name> of a program installed as <prefix>/bin/<program>, if that
// folder exists; otherwise "".
std::string InstalledFolder(const std::filesystem::path& program, const std::filesystem::path& name);

std::filesystem::path ProgramPath();   // the running executable, "" where it cannot be told

}  // namespace App
