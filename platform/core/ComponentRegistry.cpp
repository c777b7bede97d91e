#include "platform/core/ComponentRegistry.h"

#include <deque>
#include <unordered_map>

namespace Engine {

namespace {
struct RegistryState {
    std::deque<ComponentType> types;   // stable addresses
    std::unordered_map<std::string, ComponentType*> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};
RegistryState& S() {
    static RegistryState s;
    return s;
}
}  // namespace

ComponentType& ComponentRegistry::Add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create) {
    RegistryState& s = S();
    if (auto it = s.byType.find(type); it != s.byType.end()) {   // registered twice: the later wins
        ComponentType& existing = *it->second;
        existing.create = std::move(create);
        existing.fields.clear();
        return existing;
    }
    ComponentType& t = s.types.emplace_back();
    t.name = std::move(name);
    t.type = type;
    t.create = std::move(create);
    s.byName[t.name] = &t;
    s.byType.emplace(type, &t);
    return t;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto it = S().byName.find(std::string(name));
    return it == S().byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    auto it = S().byType.find(type);
    return it == S().byType.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::All() {
    std::vector<const ComponentType*> all;
    for (const auto& t : S().types) all.push_back(&t);
    return all;
}

const ComponentType* ComponentType::base() const {
    return baseType == typeid(void) ? nullptr : ComponentRegistry::Find(baseType);
}

const FieldInfo* ComponentType::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    if (const ComponentType* b = base()) return b->FindField(field);
    return nullptr;
}

}  // namespace Engine
