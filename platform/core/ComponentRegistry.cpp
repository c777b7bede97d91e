/*
 * Keeps the component types in one process-wide table, searched by class name or by C++ type. A
 * base class is stored as a type id and looked up at each use, so field searches climb the chain
 * through the table.
 */
#include "platform/core/ComponentRegistry.h"

#include "platform/core/TypeRegistry.h"

namespace Engine {

namespace {
TypeRegistry<ComponentType>& ComponentTypes() {
    // Function-local because registrations run in static initialisers of other files, possibly
    // before this file's own.
    static TypeRegistry<ComponentType> s;
    return s;
}
}  // namespace

ComponentType& ComponentRegistry::Add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create) {
    return ComponentTypes().Add(std::move(name), type, std::move(create));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) { return ComponentTypes().Find(name); }
const ComponentType* ComponentRegistry::Find(std::type_index type) { return ComponentTypes().Find(type); }

std::vector<const ComponentType*> ComponentRegistry::All() {
    std::vector<const ComponentType*> all;
    for (const auto& t : ComponentTypes().entries()) all.push_back(&t);
    return all;
}

const ComponentType* ComponentType::base() const {
    return baseType == typeid(void) ? nullptr : ComponentRegistry::Find(baseType);
}

const FieldInfo* ComponentType::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    // A class's own fields come first, so they hide a base field of the same name here, while
    // ForEachField visits both.
    if (const ComponentType* b = base()) return b->FindField(field);
    return nullptr;
}

}  // namespace Engine
