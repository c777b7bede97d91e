// A dense, unordered list of live objects with O(1) removal: the last member moves into the freed
// place. Each member keeps its slot (an int it owns, -1 when out of the list), so removal needs no search.
#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

template <class T>
class DenseList {
public:
    void Add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(m_Items.size());
        m_Items.push_back(item);
        m_Slots.push_back(&slot);
    }
    void Remove(int& slot) {
        if (slot < 0) return;
        const size_t last = m_Items.size() - 1;
        if (static_cast<size_t>(slot) != last) {
            m_Items[slot] = m_Items[last];
            m_Slots[slot] = m_Slots[last];
            *m_Slots[slot] = slot;
        }
        m_Items.pop_back();
        m_Slots.pop_back();
        slot = -1;
    }
    const std::vector<T*>& items() const { return m_Items; }
    size_t size() const { return m_Items.size(); }

private:
    std::vector<T*> m_Items;
    std::vector<int*> m_Slots;     // each item's slot field, so a move can update it
};

}  // namespace Engine
