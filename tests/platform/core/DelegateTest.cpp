// Callback identity (what unsubscribing and de-duplicating compare) and multicast events that are
// changed while they run.
#include "platform/core/Delegate.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Engine;

namespace {

// Exercises delegates first and the events built on them after that. Delegates are compared for
// equality, called and copied under an allocation counter. The event tests then subscribe,
// unsubscribe, clear, throw and raise again from inside running handlers, and check which handlers
// ran and which remain. The last test takes the atomic event through the same basic steps on one
// thread.
struct Target {
    int hits = 0;
    void Hit() { ++hits; }
    void Other() {}
    void Look() const {}
};
// Offers a virtual and a const member, so that delegates can be bound to both kinds.
struct Base {
    virtual ~Base() = default;
    virtual int Add(int a, const std::string& b) { return a + static_cast<int>(b.size()); }
    int Scaled(int a) const { return a * scale; }
    int scale = 3;
};
// Adds 100 on top of the base result, which makes it visible in the number whether a call was
// dispatched to the override.
struct Derived : Base {
    int Add(int a, const std::string& b) override { return 100 + Base::Add(a, b); }
};
void FreeA() {}
void FreeB() {}

TEST(DelegateTest, IdentityFollowsObjectAndMemberOrTheConstructedCallable) {
    Target t, u;
    auto lambda = [] {};
    // A callable gets its identity when a delegate is constructed from it. Copies share that
    // identity, while wrapping the same lambda again makes a different one.
    const Delegate<void()> fromLambda(lambda);
    const Delegate<void()> copy = fromLambda;
    const Delegate<void()> constT(static_cast<const Target*>(&t), &Target::Look);
    struct Case { const char* what; Delegate<void()> a, b; bool equal; };
    const Case cases[] = {
        {"same object and member", {&t, &Target::Hit}, {&t, &Target::Hit}, true},
        {"same object, other member", {&t, &Target::Hit}, {&t, &Target::Other}, false},
        {"other object, same member", {&t, &Target::Hit}, {&u, &Target::Hit}, false},
        {"const member", constT, {static_cast<const Target*>(&t), &Target::Look}, true},
        {"copies of one callable", fromLambda, copy, true},
        {"one lambda wrapped twice", Delegate<void()>(lambda), Delegate<void()>(lambda), false},
        {"two lambdas", [] {}, [] {}, false},
        {"same free function", FreeA, &FreeA, true},
        {"other free function", FreeA, FreeB, false},
        {"member and callable", {&t, &Target::Hit}, [&t] { t.Hit(); }, false},
        {"both empty", {}, nullptr, true},
        {"empty and set", {}, FreeA, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // Compared both ways round, because equality must not depend on which side holds the
        // member, the callable or nothing.
        EXPECT_EQ(c.b == c.a, c.equal) << c.what;
    }
    Delegate<void()> hit(&t, &Target::Hit);
    hit();
    EXPECT_EQ(t.hits, 1);
    EXPECT_EQ(hit.target(), &t);
}

// Member-function delegates are what events and hooks keep: making, copying and calling one
// allocates nothing, arguments and results pass through, and virtual members dispatch.
TEST(DelegateTest, MemberDelegatesCallThroughAndNeverAllocate) {
    Derived d;
    Base& b = d;
    // Built before the counter starts, so the argument's own construction is not part of the
    // measurement.
    const std::string text = "abc";
    const Testing::AllocationCounter allocations;
    const Delegate<int(int, const std::string&)> add(&b, &Base::Add);
    const Delegate<int(int)> scaled(static_cast<const Base*>(&d), &Base::Scaled);
    Delegate<int(int, const std::string&)> copy = add;
    copy = add;
    // The delegate names Base::Add through a Base reference, yet the override runs: 100 + 1 + 3
    // letters = 104.
    EXPECT_EQ(copy(1, text), 104);
    EXPECT_EQ(scaled(2), 6);
    EXPECT_TRUE(copy == add);
    EXPECT_TRUE(static_cast<bool>(copy));
    EXPECT_EQ(allocations.count(), 0u);
}

// The same delegate may be subscribed twice and is then called twice. One unsubscribe takes away
// one entry, so the hits go from 2 to 3 on the next raise.
TEST(EventTest, UnsubscribeRemovesOnlyTheLastMatchingEntry) {
    Target t;
    Event<> e;
    e += Delegate<void()>(&t, &Target::Hit);
    e += Delegate<void()>(&t, &Target::Hit);
    e.Invoke();
    EXPECT_EQ(t.hits, 2);
    e -= Delegate<void()>(&t, &Target::Hit);   // a new delegate, equal by object and member
    EXPECT_EQ(e.Count(), 1u);
    e.Invoke();
    EXPECT_EQ(t.hits, 3);
    e.Subscribe(nullptr);                      // ignored
    EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, AHandlerThatUnsubscribesItselfStaysAliveUntilItReturns) {
    Event<int> e;
    std::string seen;
    Event<int>::Handler self;
    // The capture is read after the unsubscribe: it must not have been destroyed with the entry.
    self = [&e, &self, &seen, text = std::string(64, 'x')](int v) {
        e.Unsubscribe(self);
        seen = text + std::to_string(v);
    };
    e.Subscribe(self);
    e.Invoke(1);
    EXPECT_EQ(seen, std::string(64, 'x') + "1");
    EXPECT_TRUE(e.Empty());
    seen.clear();
    e.Invoke(2);
    EXPECT_TRUE(seen.empty());
}

TEST(EventTest, ChangesDuringAnInvocationApplyFromTheNextOne) {
    Event<> e;
    std::vector<std::string> calls;
    const Event<>::Handler late = [&] { calls.push_back("late"); };
    const Event<>::Handler skipped = [&] { calls.push_back("skipped"); };
    e += [&] {
        calls.push_back("first");
        // Enough subscriptions to move any vector that is being walked.
        for (int i = 0; i < 64; ++i) e += [&calls] { calls.push_back("added"); };
        e -= skipped;
        e += late;
        // Contains reflects the changes at once, even though the calls themselves follow the list
        // as it stood when the raise began.
        EXPECT_TRUE(e.Contains(late));
        EXPECT_FALSE(e.Contains(skipped));
    };
    e += skipped;
    // Only the first handler runs: the skipped one is removed before its turn, and the additions
    // wait for the next raise.
    e.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    // The first handler, 64 added ones and the late one make 66; the skipped one no longer counts.
    EXPECT_EQ(e.Count(), 66u);
    calls.clear();
    e -= late;   // the last-added one goes, before it ever ran
    e.Invoke();
    EXPECT_EQ(calls.size(), 1u + 64u);   // the 64 added last time run; the 64 added now wait
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "late"), 0);
}

// An invocation that only adds (nothing removed) must still hand the additions over when it ends.
TEST(EventTest, AHandlerAddedByAnInvocationThatRemovesNothingRunsNextTime) {
    Event<> e;
    int first = 0, added = 0;
    e += [&] {
        // Adds a handler on the first raise only, so the second raise changes nothing and the
        // final count stays at 2.
        if (first++ == 0) e += [&] { ++added; };
    };
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(e.Count(), 2u);
}

TEST(EventTest, ClearDuringAnInvocationSkipsTheRestAndAThrowLeavesTheEventUsable) {
    Event<> e;
    int after = 0;
    e += [&] { e.Clear(); };
    e += [&] { ++after; };
    e.Invoke();
    // The second handler was still subscribed when the raise began, but clearing takes effect for
    // those whose turn has not come.
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(e.Empty());

    e += [] { throw std::runtime_error("handler failed"); };
    e += [&] { ++after; };
    EXPECT_THROW(e.Invoke(), std::runtime_error);
    e.Clear();   // not inside an invocation any more: clears at once
    e += [&] { ++after; };
    e.Invoke();
    // A total of 1 also shows that the exception ended that raise before the handler behind it
    // could run.
    EXPECT_EQ(after, 1);
}

TEST(EventTest, NestedInvocationsSeeOneConsistentList) {
    Event<int> e;
    std::vector<int> calls;
    // Raises the event again only at depth 0, which keeps the recursion to one level.
    e += [&](int depth) {
        calls.push_back(depth);
        if (depth == 0) e.Invoke(1);
    };
    e += [&](int depth) { calls.push_back(10 + depth); };
    e.Invoke(0);
    // The inner raise runs both handlers to the end, giving 1 and 11, before the outer one goes on
    // to its second handler with 10.
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 11, 10}));
}

TEST(AtomicEventTest, SubscribeUnsubscribeAndInvoke) {
    AtomicEvent<int> e;
    int sum = 0;
    const AtomicEvent<int>::Handler add = [&](int v) { sum += v; };
    e.Subscribe(add);
    // Subscribing the same handler again adds a second entry, so raising with 2 adds 4. After one
    // is removed, raising with 1 brings the sum to 5.
    e.Subscribe(add);
    e.Invoke(2);
    EXPECT_EQ(sum, 4);
    e.Unsubscribe(add);
    EXPECT_EQ(e.Count(), 1u);
    e.Invoke(1);
    EXPECT_EQ(sum, 5);
    e.Clear();
    EXPECT_TRUE(e.Empty());
    e.Invoke(1);
    EXPECT_EQ(sum, 5);
}

}  // namespace
