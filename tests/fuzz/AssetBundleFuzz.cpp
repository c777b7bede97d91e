// The bundle reader on arbitrary bytes: opening checks the archive and its index, then every
// indexed entry is decompressed and the manifest, if any, parsed and checked for cycles (ManifestFuzz
// walks a manifest's dependencies). Refusals are exceptions of the reader; anything else (a crash,
// a leak, a hang, an allocation past the limits) is a fault.
// Links: platform_assets
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/BundleArchive.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto archive = Engine::BundleArchive::OpenMemory(std::string(reinterpret_cast<const char*>(data), size), "fuzz.bundle");
        static const Engine::AssetLoader manifest = Engine::AssetBundleManifest::Loader();
        for (const Engine::BundleEntry& entry : archive->entries()) {
            try {
                std::string bytes = archive->Read(entry);
                if (entry.kind == "AssetBundleManifest") manifest.load({entry.path, entry.file, std::move(bytes)});
            } catch (const Engine::AssetError&) {
            }
        }
    } catch (const Engine::AssetError&) {
    }
    return 0;
}
