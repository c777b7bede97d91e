// A stable sort that never allocates (std::stable_sort takes a buffer from the heap), for the
// short lists sorted every frame: canvases, raycast hits.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Engine::detail {

template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        for (std::size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
    }
}

}  // namespace Engine::detail
