/*
 * Checks the static event map that links int ids to subscribers, mostly by comparing the `heard`
 * list with the exact order of delivery. A broadcast goes to the global listener first, then to
 * the subscribers of its id, unless that id is caching, in which case the message is held until
 * caching is switched off. An entry comes into being through Register or SetCache and outlives its
 * subscribers; only the world reset removes it. Ids can therefore be reused freely between tests
 * but not within one.
 */
#include "framework/core/EventSystem.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

#include <string>
#include <utility>
#include <vector>

using Framework::EventSystem;

namespace {
// Each test starts from an empty map: the host's world reset clears it.
class EventSystemTest : public Testing::EngineTest {
protected:
    // A subscriber that notes "<tag>:<int message>".
    EventSystem::Callback Note(std::string tag) {
        // The tag is copied into the callback, because the parameter is gone by the time a message
        // arrives.
        return EventSystem::Callback([this, tag](const std::any& msg) {
            heard.push_back(tag + ":" + std::to_string(std::any_cast<int>(msg)));
        });
    }
    std::vector<std::string> heard;
    using Heard = std::vector<std::string>;
};
}  // namespace

// Registering `a` twice still delivers 10 once. Registering it again after `b` moves it to the
// end, so 20 reaches `b` first.
TEST_F(EventSystemTest, RegisterSubscribesOnceAndMovesARepeatLast) {
    const auto a = Note("a"), b = Note("b");
    EventSystem::Register(1, a);
    EventSystem::Register(1, a);
    EventSystem::Broadcast(1, 10);
    EventSystem::Register(1, b);
    EventSystem::Register(1, a);
    EventSystem::Broadcast(1, 20);
    EXPECT_EQ(heard, (Heard{"a:10", "b:20", "a:20"}));
}

// An empty callback is reported by Register and Cancel alike, with the same text, and neither call
// may leave an entry behind.
TEST_F(EventSystemTest, MissingCallbackIsLoggedAndChangesNothing) {
    EventSystem::Register(7, EventSystem::Callback{});
    EventSystem::Cancel(7, nullptr);
    EXPECT_EQ(CountLogged("Event callback 7 is null."), 2);
    EXPECT_TRUE(Logged("Event callback 7 is null.", Engine::LogType::Error));
    EXPECT_FALSE(EventSystem::HasEvent(7));
}

// Removing subscribers, one by one or all at once, does not remove the entry. That is why the
// broadcast of 2 logs nothing, whereas an id without an entry would be logged, and why Cancel on
// id 2 must not create one.
TEST_F(EventSystemTest, CancelAndClearKeepTheEntrySilently) {
    const auto a = Note("a"), b = Note("b");
    EventSystem::Register(1, a);
    EventSystem::Register(1, b);
    EventSystem::Cancel(1, a);
    EventSystem::Cancel(2, a);   // no entry: ignored
    EventSystem::Broadcast(1, 1);
    EventSystem::Clear(1);
    EventSystem::Broadcast(1, 2);
    EXPECT_EQ(heard, (Heard{"b:1"}));
    EXPECT_TRUE(EventSystem::HasEvent(1));
    EXPECT_FALSE(EventSystem::HasEvent(2));
    EXPECT_TRUE(logs.empty());
}

// Held messages come out in the order they were raised, at the moment of switching off and not at
// the next broadcast. Afterwards the id delivers directly again.
TEST_F(EventSystemTest, CachingHoldsMessagesUntilSwitchedOff) {
    EventSystem::Register(3, Note("a"));
    EventSystem::SetCache(3, true);
    for (int i = 1; i <= 3; ++i) EventSystem::Broadcast(3, i);
    EXPECT_TRUE(heard.empty());
    EventSystem::SetCache(3, false);
    EXPECT_EQ(heard, (Heard{"a:1", "a:2", "a:3"}));
    EventSystem::SetCache(3, false);   // nothing left to deliver
    EventSystem::Broadcast(3, 4);
    EXPECT_EQ(heard, (Heard{"a:1", "a:2", "a:3", "a:4"}));
}

TEST_F(EventSystemTest, CacheSwitchedOffWithoutSubscribersDiscardsTheMessages) {
    EventSystem::SetCache(4, true);   // makes the entry
    EXPECT_TRUE(EventSystem::HasEvent(4));
    EventSystem::Broadcast(4, 1);
    // Nobody is subscribed, so message 1 is thrown away here. Switching the cache on and off again
    // after `a` has registered brings nothing back.
    EventSystem::SetCache(4, false);
    EventSystem::Register(4, Note("a"));
    EventSystem::SetCache(4, true);
    EventSystem::SetCache(4, false);
    EXPECT_TRUE(heard.empty());

    // Clear keeps what is held back; only switching off without subscribers drops it.
    EventSystem::SetCache(4, true);
    EventSystem::Broadcast(4, 2);
    // Takes `a` out but leaves message 2 held, so the later subscriber `b` is the only one to get
    // it.
    EventSystem::Clear(4);
    EventSystem::Register(4, Note("b"));
    EventSystem::SetCache(4, false);
    EXPECT_EQ(heard, (Heard{"b:2"}));
    EXPECT_TRUE(logs.empty());
}

// Switching off delivers 1 and 2; the subscriber then turns caching on from inside the delivery,
// which must stop at once with 3 and 4 still held. Message 5 joins behind them, and the next
// switch-off delivers 3, 4, 5 without a further stop, as only 2 triggers it.
TEST_F(EventSystemTest, DeliveryOfHeldMessagesStopsWhenASubscriberCachesAgain) {
    EventSystem::Register(5, EventSystem::Callback([this](const std::any& msg) {
        const int n = std::any_cast<int>(msg);
        heard.push_back("a:" + std::to_string(n));
        if (n == 2) EventSystem::SetCache(5, true);
    }));
    EventSystem::SetCache(5, true);
    for (int i = 1; i <= 4; ++i) EventSystem::Broadcast(5, i);
    EventSystem::SetCache(5, false);
    EXPECT_EQ(heard, (Heard{"a:1", "a:2"}));
    EventSystem::Broadcast(5, 5);   // queued behind 3 and 4
    EventSystem::SetCache(5, false);
    EXPECT_EQ(heard, (Heard{"a:1", "a:2", "a:3", "a:4", "a:5"}));
}

// The global listener is called before the id's subscribers and regardless of the id's state: 6
// has a subscriber, 42 has no entry and is also logged, 8 only stores its message. After
// Unsubscribe the last broadcast reaches `a` alone.
TEST_F(EventSystemTest, GlobalListenerHearsEveryBroadcastFirst) {
    const EventSystem::BroadcastHandler global([this](int id, const std::any& msg) {
        heard.push_back("global" + std::to_string(id) + ":" + std::to_string(std::any_cast<int>(msg)));
    });
    EventSystem::onBroadcastEvent.Subscribe(global);
    EventSystem::Register(6, Note("a"));
    EventSystem::SetCache(8, true);
    EventSystem::Broadcast(6, 1);
    EventSystem::Broadcast(42, 2);   // no entry
    EventSystem::Broadcast(8, 3);    // cached
    EventSystem::onBroadcastEvent.Unsubscribe(global);
    EventSystem::Broadcast(6, 4);

    EXPECT_EQ(heard, (Heard{"global6:1", "a:1", "global42:2", "global8:3", "a:4"}));
    EXPECT_TRUE(Logged("Can't find out event callback:42.", Engine::LogType::Log));
}

TEST_F(EventSystemTest, WorldResetForgetsEveryEntry) {
    EventSystem::Register(9, Note("a"));
    EventSystem::Broadcast(9, 1);   // the id just raised is remembered; the reset must forget it too
    // The old host must be gone before the new one is built; assigning directly would construct
    // the second while the first still exists.
    host.reset();
    host = std::make_unique<Engine::HeadlessHost>();
    EXPECT_FALSE(EventSystem::HasEvent(9));
    EventSystem::Broadcast(9, 2);
    EventSystem::Register(9, Note("b"));
    EventSystem::Broadcast(9, 3);
    EXPECT_EQ(heard, (Heard{"a:1", "b:3"}));
}

// Broadcasts switch between ids and reach ids unknown at an earlier broadcast.
TEST_F(EventSystemTest, EachBroadcastReachesItsOwnIdWhateverWasRaisedBefore) {
    EventSystem::Broadcast(3, 0);   // unknown yet: logged, and must not stick
    EventSystem::Register(3, Note("c"));
    EventSystem::Register(4, Note("d"));
    // Covers a repeated id, a change to another id and back, and an unknown id between known ones.
    // Remembering the last id raised must not send a message to the wrong subscribers: 5 follows 3
    // but is logged instead of reaching `c`.
    for (const auto& [id, msg] : {std::pair{3, 1}, {3, 2}, {4, 3}, {3, 4}, {5, 5}, {4, 6}})
        EventSystem::Broadcast(id, msg);
    EXPECT_EQ(heard, (Heard{"c:1", "c:2", "d:3", "c:4", "d:6"}));
    // Only the broadcast before Register was logged; the three later ones to id 3 found their
    // entry.
    EXPECT_EQ(CountLogged("Can't find out event callback:3."), 1);
    EXPECT_EQ(CountLogged("Can't find out event callback:5."), 1);
}

// Each of the 100 broadcasts adds 2 through the subscriber and 1 through the global listener, so a
// sum of 300 proves that both were called while nothing was allocated.
TEST_F(EventSystemTest, BroadcastToKnownIdsAllocatesNothing) {
    int sum = 0;
    EventSystem::Register(10, EventSystem::Callback([&](const std::any& msg) { sum += std::any_cast<int>(msg); }));
    const EventSystem::BroadcastHandler global([&](int, const std::any&) { ++sum; });
    EventSystem::onBroadcastEvent.Subscribe(global);
    // Built before counting starts, so that only the broadcast itself is measured.
    const std::any msg = 2;
    Testing::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) EventSystem::Broadcast(10, msg);
    // Read before Unsubscribe and the checks, whose own allocations must not be counted.
    const size_t allocations = counter.count();
    EventSystem::onBroadcastEvent.Unsubscribe(global);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(sum, 300);
}
