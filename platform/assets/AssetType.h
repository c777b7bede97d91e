// A kind of asset to ask a bundle for: `AssetType::Of<TextAsset>()`, `AssetType::Of<GameObject>()`
// (templates). A kind matches assets of its class and of classes derived from it; null stands for
// every kind.
#pragma once

#include "platform/core/Object.h"

#include <string>
#include <type_traits>
#include <typeinfo>

namespace Engine {

class GameObject;
class TemplateAsset;

class AssetType {
public:
    template <class T> static const AssetType* Of();

    const std::string& name() const { return m_Name; }      // "TextAsset", "GameObject"
    bool Matches(const Object* asset) const { return asset && m_Matches(asset); }

private:
    AssetType(std::string name, bool (*matches)(const Object*)) : m_Name(std::move(name)), m_Matches(matches) {}
    static std::string ShortName(const std::type_info& type);
    static bool IsTemplate(const Object* asset);

    std::string m_Name;
    bool (*m_Matches)(const Object*);
};

// ---------------------------------------------------------------------------------------------

template <class T>
const AssetType* AssetType::Of() {
    static const AssetType type(ShortName(typeid(T)), [](const Object* o) {
        if constexpr (std::is_same_v<T, GameObject>) return IsTemplate(o);   // templates stand for their root
        else return dynamic_cast<const T*>(o) != nullptr;
    });
    return &type;
}

}  // namespace Engine
