// A dense, unordered list of live components with O(1) removal: each member keeps its slot.
#pragma once

#include <vector>

namespace Engine::detail {

template <class T>
class ActiveList {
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

private:
    std::vector<T*> m_Items;
    std::vector<int*> m_Slots;     // each item's slot field, so a move can update it
};

}  // namespace Engine::detail
