// Templates and scenes: any text is read as both. It either becomes a document that builds (then is
// torn down) or is refused with one AssetError; nothing is left behind either way.
// Links: platform_host platform_assets
#include "platform/assets/ObjectDocument.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/host/HeadlessHost.h"
#include "tests/fuzz/FuzzChecks.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto host = [] {
        Engine::Debug::SetConsoleEnabled(false);
        return std::make_unique<Engine::HeadlessHost>();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (auto form : {Engine::ObjectDocument::Form::Template, Engine::ObjectDocument::Form::Scene}) {
        const size_t live = Engine::ObjectTable::LiveCount();
        try {
            const auto doc = Engine::ObjectDocument::Parse(text, "fuzz.json", form);
            Fuzz::Require(doc->objectCount() >= doc->rootCount());
            for (Engine::GameObject* root : doc->Build()) Engine::Object::DestroyImmediate(root);
        } catch (const Engine::AssetError&) {
        }
        Fuzz::Require(Engine::ObjectTable::LiveCount() <= live);
    }
    return 0;
}
