// A map from int keys to values that never move: values live in a deque, and an open-addressing
// index (power-of-two table, Fibonacci hashing, linear probing) finds them in a probe or two.
// Entries are added, never removed one by one; Clear drops them all. A reference to a value
// stays valid while other keys are added, so a callback may add entries while one is in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Framework {

template <class T>
class IntKeyMap {
public:
    // --- Lookup ----------------------------------------------------------------------------
    T* Find(int key) {
        if (m_Index.empty()) return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & Mask()) {
            const Slot& slot = m_Index[i];
            if (slot.value == nullptr) return nullptr;
            if (slot.key == key) return slot.value;
        }
    }
    const T* Find(int key) const { return const_cast<IntKeyMap*>(this)->Find(key); }
    bool Contains(int key) const { return Find(key) != nullptr; }
    size_t size() const { return m_Values.size(); }

    // --- Changes ---------------------------------------------------------------------------
    T& operator[](int key) {   // the value of the key, made by default construction if absent
        if (T* found = Find(key)) return *found;
        if ((m_Values.size() + 1) * 2 > m_Index.size()) Grow();
        T& value = m_Values.emplace_back();
        Insert(key, &value);
        return value;
    }
    void Clear() {
        m_Index.clear();
        m_Values.clear();
    }

private:
    struct Slot {
        int key = 0;
        T* value = nullptr;   // nullptr: free slot
    };
    size_t Mask() const { return m_Index.size() - 1; }
    size_t Home(int key) const {
        return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(key)) * 0x9E3779B97F4A7C15ull) >> m_Shift);
    }
    void Insert(int key, T* value) {
        size_t i = Home(key);
        while (m_Index[i].value != nullptr) i = (i + 1) & Mask();
        m_Index[i] = {key, value};
    }
    void Grow() {
        const size_t capacity = m_Index.empty() ? 16 : m_Index.size() * 2;
        std::vector<Slot> old = std::move(m_Index);
        m_Index.assign(capacity, Slot{});
        m_Shift = 64;
        for (size_t c = capacity; c > 1; c >>= 1) --m_Shift;
        for (const Slot& slot : old)
            if (slot.value != nullptr) Insert(slot.key, slot.value);
    }

    std::vector<Slot> m_Index;   // at most half full
    std::deque<T> m_Values;      // in the order added; never moved
    int m_Shift = 64;            // 64 - log2(capacity)
};

}  // namespace Framework
