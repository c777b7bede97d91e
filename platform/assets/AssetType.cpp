#include "platform/assets/AssetType.h"
#include "platform/assets/Resources.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string AssetType::ShortName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool AssetType::IsTemplate(const Object* asset) { return dynamic_cast<const TemplateAsset*>(asset) != nullptr; }

}  // namespace Engine
