/*
 * Stores path points in reusable records and keeps their order in a separate list. Records are
 * held by pointer, so growing the pool never moves one.
 */
#include "game/play/posPath.h"

namespace Game {

posPath* posPathList::PushFront(const posPath& point) {
    if (m_Used == m_Records.size()) m_Records.push_back(std::make_unique<posPath>());
    posPath* record = m_Records[m_Used++].get();
    *record = point;
    m_Order.push_back(record);
    return record;
}

int posPathList::IndexOf(const posPath* point) const {
    // The order is oldest first, so positions are mirrored: of 5 points, the one at i = 4 has
    // index 0.
    for (size_t i = 0; i < m_Order.size(); ++i)
        if (m_Order[i] == point) return static_cast<int>(m_Order.size() - 1 - i);
    return -1;
}

void posPathList::Reserve(int count) {
    const size_t n = static_cast<size_t>(count);
    m_Order.reserve(n);
    m_Records.reserve(n);
    while (m_Records.size() < n) m_Records.push_back(std::make_unique<posPath>());
}

void posPathList::Clear() {
    m_Order.clear();
    m_Used = 0;
}

}  // namespace Game
