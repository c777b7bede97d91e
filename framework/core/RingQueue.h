// A first-in first-out queue on one growable ring of slots. Once it has held its peak number of
// entries, pushing and popping allocate nothing: the storage only ever grows, and a popped slot is
// reset (so whatever its entry held is released at once) and reused.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Framework {

template <class T>
class RingQueue {
public:
    RingQueue() = default;
    RingQueue(RingQueue&& other) noexcept
        : m_Slots(std::move(other.m_Slots)), m_Head(std::exchange(other.m_Head, 0)), m_Count(std::exchange(other.m_Count, 0)) {
        other.m_Slots.clear();
    }
    RingQueue& operator=(RingQueue&& other) noexcept {
        if (this != &other) {
            m_Slots = std::move(other.m_Slots);
            other.m_Slots.clear();
            m_Head = std::exchange(other.m_Head, 0);
            m_Count = std::exchange(other.m_Count, 0);
        }
        return *this;
    }
    RingQueue(const RingQueue&) = delete;
    RingQueue& operator=(const RingQueue&) = delete;

    // --- Adding and taking -----------------------------------------------------------------
    void Push(T value) {
        if (m_Count == m_Slots.size()) Grow();
        m_Slots[(m_Head + m_Count) & (m_Slots.size() - 1)] = std::move(value);
        ++m_Count;
    }
    T Pop() {                                  // the oldest entry; the queue must not be empty
        T value = std::exchange(m_Slots[m_Head], T{});
        m_Head = (m_Head + 1) & (m_Slots.size() - 1);
        --m_Count;
        return value;
    }
    void Clear() {                             // drops every entry, keeps the storage
        while (m_Count > 0) Pop();
        m_Head = 0;
    }

    // Room for at least `count` entries (a power of two), so pushes up to it allocate nothing.
    void Reserve(size_t count) {
        size_t size = m_Slots.empty() ? 8 : m_Slots.size();
        while (size < count) size *= 2;
        if (size > m_Slots.size()) Resize(size);
    }

    // --- State -----------------------------------------------------------------------------
    bool Empty() const { return m_Count == 0; }
    size_t Size() const { return m_Count; }
    size_t Capacity() const { return m_Slots.size(); }

private:
    void Grow() { Resize(m_Slots.empty() ? 8 : m_Slots.size() * 2); }
    void Resize(size_t size) {   // size is a power of two not below m_Count
        std::vector<T> slots(size);
        for (size_t i = 0; i < m_Count; ++i) slots[i] = std::move(m_Slots[(m_Head + i) & (m_Slots.size() - 1)]);
        m_Slots = std::move(slots);
        m_Head = 0;
    }

    std::vector<T> m_Slots;   // size is 0 or a power of two; entries live at [head, head + count) mod size
    size_t m_Head = 0;
    size_t m_Count = 0;
};

}  // namespace Framework
