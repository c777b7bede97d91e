// Registered types found by name and by C++ type. `Entry` holds `name`, `type`, `create` and
// `fields`; entries keep their addresses for the whole run.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace Engine {

template <class Entry>
class TypeRegistry {
public:
    // A type registered twice keeps its first name and entry; the later factory wins, fields start over.
    template <class Create>
    Entry& Add(std::string name, std::type_index type, Create create) {
        if (auto it = m_ByType.find(type); it != m_ByType.end()) {
            Entry& existing = *it->second;
            existing.create = std::move(create);
            existing.fields.clear();
            return existing;
        }
        Entry& t = m_Entries.emplace_back();
        t.name = std::move(name);
        t.type = type;
        t.create = std::move(create);
        m_ByName[t.name] = &t;
        m_ByType.emplace(type, &t);
        return t;
    }
    const Entry* Find(std::string_view name) const {
        auto it = m_ByName.find(std::string(name));
        return it == m_ByName.end() ? nullptr : it->second;
    }
    const Entry* Find(std::type_index type) const {
        auto it = m_ByType.find(type);
        return it == m_ByType.end() ? nullptr : it->second;
    }
    const std::deque<Entry>& entries() const { return m_Entries; }   // in the order registered

private:
    std::deque<Entry> m_Entries;   // stable addresses
    std::unordered_map<std::string, Entry*> m_ByName;
    std::unordered_map<std::type_index, Entry*> m_ByType;
};

}  // namespace Engine
