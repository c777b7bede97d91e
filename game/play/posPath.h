// One point of the herd's path along the laid bridges, and the path itself.
#pragma once

#include "platform/math/Vector.h"

#include <memory>
#include <vector>

namespace Game {

struct posPath {
    bool isTurn = false;            // the point of a stretch nearest the bridge's tip; nothing reads it
    bool isUse = false;             // free for a joining animal; false once a herd animal holds it
    Engine::Vector3 pos{0.f};       // world position
};

// The path, newest first: index 0 is the point nearest the player and herd animal j stands on
// point j. Points are records of a pool the list owns, so an animal may keep a pointer to its
// entry point across frames; they are recycled only when the list is cleared.
class posPathList {
public:
    int Count() const { return static_cast<int>(m_Order.size()); }
    posPath& operator[](int index) const { return *m_Order[m_Order.size() - 1 - static_cast<size_t>(index)]; }
    posPath* PushFront(const posPath& point);               // the new point 0
    int IndexOf(const posPath* point) const;                // -1 if absent
    void Clear();                                           // keeps the records for the next level
    void Reserve(int count);                                // records for `count` points, made now

private:
    std::vector<posPath*> m_Order;                          // oldest first: front insertion is a push_back
    std::vector<std::unique_ptr<posPath>> m_Records;
    size_t m_Used = 0;
};

}  // namespace Game
