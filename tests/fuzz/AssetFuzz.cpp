// The asset readers of the resource folder: the first byte picks the kind (data asset, material,
// mesh, animator controller, animation clip, text), the rest is the file. Each either loads or is
// refused with an exception naming the file.
// Links: platform_host platform_assets
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"

#include <exception>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto host = [] {
        Engine::Debug::SetConsoleEnabled(false);
        return std::make_unique<Engine::HeadlessHost>();
    }();
    static const char* const kinds[] = {".asset", ".mat", ".mesh", ".controller", ".anim", ".txt"};
    if (size == 0) return 0;
    const char* extension = kinds[data[0] % (sizeof kinds / sizeof kinds[0])];
    const Engine::AssetLoader* loader = Engine::Resources::LoaderFor(extension);
    if (!loader) return 0;
    const Engine::AssetFile file{"fuzz", std::string("resources/fuzz") + extension, std::string(reinterpret_cast<const char*>(data) + 1, size - 1)};
    try {
        if (!loader->load(file)) __builtin_trap();   // loaders never return null
    } catch (const std::exception&) {
    }
    return 0;
}
