// bundle DESCRIPTION OUTPUT_FOLDER: builds the bundles a description names (BundleBuilder.h).
#include "tools/bundle/BundleBuilder.h"
#include "platform/host/Engine.h"

#include <cstdio>
#include <exception>
#include <string>

// Building and listing share one try block, so a failed build prints its reason and exits 1, while
// wrong usage with more than two arguments exits 2.
int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: bundle DESCRIPTION.json OUTPUT_FOLDER\n"
                             "  builds one bundle file per bundle the description names, under OUTPUT_FOLDER by bundle name,\n"
                             "  and the manifest bundle with every bundle's dependencies\n");
        return argc == 2 ? 0 : 2;
    }
    // Every kind the engine reads, so each file gets its kind.
    const Engine::EngineRun engine;
    try {
        const Tools::BuildResult result = Tools::BundleBuilder::Build(Tools::BundleDescription::Read(argv[1]), argv[2]);
        // Notes go to stderr, so stdout carries just the dependency listing and the final count.
        for (const std::string& note : result.notes) std::fprintf(stderr, "note: %s\n", note.c_str());
        for (const std::string& bundle : result.manifest->GetAllAssetBundles()) {
            // The separator is chosen by whether deps is still empty: dependencies a and b give
            // "name <- a, b", and a bundle without dependencies prints its name alone.
            std::string deps;
            for (const std::string& d : result.manifest->GetAllDependencies(bundle)) deps += (deps.empty() ? "" : ", ") + d;
            std::printf("%s%s%s\n", bundle.c_str(), deps.empty() ? "" : " <- ", deps.c_str());
        }
        // The count includes the manifest bundle, which is the last entry of written.
        std::printf("%zu files written under %s\n", result.written.size(), argv[2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bundle: %s\n", e.what());
        return 1;
    }
}
