#include "framework/core/RingQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Framework::RingQueue;

// Growing while the entries wrap around the end of the ring must keep them in order.
TEST(RingQueueTest, StaysFirstInFirstOutAcrossWrapAroundAndGrowth) {
    RingQueue<int> q;
    std::vector<int> out;
    int next = 0;
    for (int i = 0; i < 6; ++i) q.Push(next++);
    for (int i = 0; i < 4; ++i) out.push_back(q.Pop());
    for (int i = 0; i < 30; ++i) q.Push(next++);   // wraps, then grows twice
    while (!q.Empty()) out.push_back(q.Pop());
    ASSERT_EQ(out.size(), 36u);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], i);
}

// Reserving while the entries wrap keeps their order; pushes up to the reserved count never regrow.
TEST(RingQueueTest, ReserveKeepsOrderAndRoomForTheCount) {
    RingQueue<int> q;
    int next = 0;
    for (int i = 0; i < 8; ++i) q.Push(next++);
    for (int i = 0; i < 5; ++i) q.Pop();
    for (int i = 0; i < 4; ++i) q.Push(next++);   // 5..11, wrapped around the end of 8 slots
    q.Reserve(40);
    const size_t capacity = q.Capacity();
    EXPECT_EQ(capacity, 64u);
    q.Reserve(10);                                 // never shrinks
    EXPECT_EQ(q.Capacity(), capacity);
    while (q.Size() < 40) q.Push(next++);
    EXPECT_EQ(q.Capacity(), capacity);
    for (int expected = 5; !q.Empty(); ++expected) ASSERT_EQ(q.Pop(), expected);
}

TEST(RingQueueTest, PoppedAndClearedEntriesReleaseWhatTheyHold) {
    auto held = std::make_shared<int>(1);
    RingQueue<std::shared_ptr<int>> q;
    q.Push(held);
    q.Push(held);
    q.Pop();
    EXPECT_EQ(held.use_count(), 2);
    q.Clear();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_TRUE(q.Empty());

    RingQueue<std::shared_ptr<int>> moved;
    q.Push(held);
    moved = std::move(q);
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(moved.Size(), 1u);
    q.Push(held);   // a moved-from queue is usable
    EXPECT_EQ(q.Pop(), held);
}

}  // namespace
