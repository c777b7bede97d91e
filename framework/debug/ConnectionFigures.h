// The network figures of the stats page over any list of connections with `ping`, `receiveBytes`
// and `sendBytes` (pointers or objects): the mean ping in whole milliseconds, truncated toward
// zero, and the byte sums; 0 for an empty list.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace Framework::detail {

template <class T>
const auto& Deref(const T& item) {
    if constexpr (std::is_pointer_v<T> || requires { item.get(); }) return *item;
    else return item;
}

template <class Range>
int32_t MeanPing(const Range& connections) {
    int64_t sum = 0, count = 0;
    for (const auto& c : connections) {
        sum += Deref(c).ping();
        ++count;
    }
    return count == 0 ? 0 : static_cast<int32_t>(sum / count);
}

template <class Range>
int64_t ReceivedBytes(const Range& connections) {
    int64_t sum = 0;
    for (const auto& c : connections) sum += Deref(c).receiveBytes();
    return sum;
}

template <class Range>
int64_t SentBytes(const Range& connections) {
    int64_t sum = 0;
    for (const auto& c : connections) sum += Deref(c).sendBytes();
    return sum;
}

}  // namespace Framework::detail
