/*
 * Checks an object pool's bookkeeping: which callbacks run and in what order, which objects count
 * as in use, and which returned object is handed out next. Most tests drive the pool through a
 * wrapper that owns the pieces and logs the callbacks as strings, so one expectation can compare a
 * whole call sequence. Ids follow the order of making, which lets a test tell a new piece from a
 * reused one by its number alone. The other cases cover a destroy callback that calls back into
 * the pool, an absent construct callback, engine objects destroyed elsewhere, and heap use once
 * the pool is warm.
 */
#include "framework/core/ObjectPool.h"
#include "platform/core/GameObject.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Framework::ObjectPool;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct Piece {
    int id = 0;
};

// A pool of plain objects that records every callback as "<callback><id>".
class RecordingPool {
public:
    // The callbacks capture this, so an instance has to stay where it was built: a moved one would
    // still log into the old place. Without withDestroy the pool gets an empty Callback, not one
    // that does nothing.
    RecordingPool(bool withDestroy = true)
        : pool([this] { return Make(); }, withDestroy ? Callback([this](Piece* p) { log.push_back("destroy" + Id(p)); }) : Callback(),
               [this](Piece* p) { log.push_back("enable" + Id(p)); }, [this](Piece* p) { log.push_back("disable" + Id(p)); }) {}

    using Callback = ObjectPool<Piece>::Callback;

    Piece* Make() {
        // The size is read before the push, so ids start at 1. Each piece has its own allocation,
        // which keeps the pointers held by the pool valid when the vector grows.
        made.push_back(std::make_unique<Piece>(Piece{static_cast<int>(made.size()) + 1}));
        log.push_back("make" + Id(made.back().get()));
        return made.back().get();
    }
    static std::string Id(const Piece* p) { return std::to_string(p->id); }

    std::vector<std::unique_ptr<Piece>> made;   // owns what the pool hands out
    std::vector<std::string> log;
    // Declared last so that it is built last and destroyed first, while the log and the pieces its
    // callbacks use still exist.
    ObjectPool<Piece> pool;
};

class ObjectPoolTest : public Testing::EngineTest {};

TEST_F(ObjectPoolTest, GetOnEmptyPoolMakesOneObjectRecordsItAndSwitchesItOn) {
    RecordingPool r;
    Piece* p = r.pool.Get();
    ASSERT_NE(p, nullptr);
    EXPECT_THAT(r.log, ElementsAre("make1", "enable1"));
    EXPECT_THAT(r.pool.GetAll(), ElementsAre(p));
}

TEST_F(ObjectPoolTest, ReusesTakenBackObjectsOldestReturnedFirst) {
    RecordingPool r;
    Piece* a = r.pool.Get();
    Piece* b = r.pool.Get();
    Piece* c = r.pool.Get();
    // b goes back before a, so b must come out first although a was made earlier.
    r.pool.Remove(b);
    r.pool.Remove(a);
    EXPECT_EQ(r.pool.Get(), b);
    EXPECT_EQ(r.pool.Get(), a);
    EXPECT_EQ(r.pool.Get()->id, 4);   // nothing left to reuse: a new one
    EXPECT_EQ(r.made.size(), 4u);
    // The list follows the latest hand-out, not the making: c was never returned and leads, b and
    // a rejoin behind it, and the fourth piece comes last.
    EXPECT_THAT(r.pool.GetAll(), ElementsAre(c, b, a, r.made[3].get()));
}

TEST_F(ObjectPoolTest, PrepareTopsUpToTheCountBookedAndLaterGetsMakeNone) {
    RecordingPool r;
    Piece* held = r.pool.Get();
    r.pool.Prepare(3);   // one in use: two more are made, available and switched off
    EXPECT_THAT(r.log, ElementsAre("make1", "enable1", "make2", "disable2", "make3", "disable3"));
    r.pool.Prepare(2);   // already booked: nothing
    EXPECT_EQ(r.made.size(), 3u);
    r.log.clear();
    // Room for the entries of the two measured Gets, so that growth of the log itself is not
    // counted as an allocation of the pool.
    r.log.reserve(16);
    const Testing::AllocationCounter allocations;
    EXPECT_EQ(r.pool.Get()->id, 2);
    EXPECT_EQ(r.pool.Get()->id, 3);
    EXPECT_EQ(allocations.count(), 0u);
    // Made only after the allocation count was checked, because this Get has to construct a piece.
    EXPECT_EQ(r.pool.Get()->id, 4);   // past what was prepared
    EXPECT_THAT(r.pool.GetAll(), ElementsAre(held, r.made[1].get(), r.made[2].get(), r.made[3].get()));
}

TEST_F(ObjectPoolTest, RemoveIgnoresObjectsNotInUse) {
    RecordingPool r;
    Piece* p = r.pool.Get();
    Piece stranger{99};
    r.pool.Remove(p);
    r.pool.Remove(p);           // already taken back
    r.pool.Remove(&stranger);   // never handed out
    r.pool.Remove(nullptr);
    EXPECT_THAT(r.log, ElementsAre("make1", "enable1", "disable1"));
    EXPECT_EQ(r.pool.Get(), p);   // and it is available exactly once
    // Had the repeated Remove queued p twice, this Get would return p again instead of making
    // piece 2.
    EXPECT_EQ(r.pool.Get()->id, 2);
}

TEST_F(ObjectPoolTest, ClearKeepingObjectsTakesThemBackInHandOutOrderAfterTheAvailableOnes) {
    RecordingPool r;
    Piece* a = r.pool.Get();
    Piece* b = r.pool.Get();
    Piece* c = r.pool.Get();
    Piece* d = r.pool.Get();
    // c is available before Clear runs, so it stays at the head of the queue; 1, 2 and 4 are
    // appended behind it, which gives the reuse order c, a, b, d below.
    r.pool.Remove(c);
    r.log.clear();

    r.pool.Clear(false);
    // There is no "disable3", because c was already switched off when it was removed.
    EXPECT_THAT(r.log, ElementsAre("disable1", "disable2", "disable4"));
    EXPECT_THAT(r.pool.GetAll(), IsEmpty());
    EXPECT_EQ(r.pool.Get(), c);
    EXPECT_EQ(r.pool.Get(), a);
    EXPECT_EQ(r.pool.Get(), b);
    EXPECT_EQ(r.pool.Get(), d);
    EXPECT_EQ(r.made.size(), 4u);
}

TEST_F(ObjectPoolTest, ClearDestroyingCallsDestroyOnceForEachObjectInUseThenAvailable) {
    RecordingPool r;
    r.pool.Get();
    r.pool.Get();
    Piece* c = r.pool.Get();
    r.pool.Remove(c);
    r.log.clear();

    r.pool.Clear(true);
    // Pieces 1 and 2 are in use and come before the available 3. No "disable" entry appears: an
    // object about to be destroyed is not switched off first.
    EXPECT_THAT(r.log, ElementsAre("destroy1", "destroy2", "destroy3"));
    EXPECT_THAT(r.pool.GetAll(), IsEmpty());
    EXPECT_EQ(r.pool.Get()->id, 4);   // the pool forgot them all
}

TEST_F(ObjectPoolTest, ClearDestroyingWithoutDestroyCallbackCallsNothingAndForgetsEverything) {
    RecordingPool r(/*withDestroy=*/false);
    r.pool.Get();
    // Leaves piece 1 in use and piece 2 available, so Clear has to forget one of each kind.
    r.pool.Remove(r.pool.Get());
    r.log.clear();

    r.pool.Clear(true);
    EXPECT_THAT(r.log, IsEmpty());
    EXPECT_THAT(r.pool.GetAll(), IsEmpty());
    EXPECT_EQ(r.pool.Get()->id, 3);
}

// The destroy callback hands the object back (as the timers' does): no object in use may be
// skipped, and none may be destroyed a second time when it lands among the available ones.
TEST_F(ObjectPoolTest, DestroyCallbackThatTakesTheObjectBackNeitherSkipsNorRepeats) {
    std::vector<int> destroyed;
    std::vector<std::unique_ptr<Piece>> made;
    // The destroy lambda needs the pool that is being constructed with it, so it reads this
    // pointer by reference and sees the value assigned afterwards.
    ObjectPool<Piece>* self = nullptr;
    ObjectPool<Piece> pool(
        [&] {
            made.push_back(std::make_unique<Piece>(Piece{static_cast<int>(made.size()) + 1}));
            return made.back().get();
        },
        [&](Piece* p) {
            destroyed.push_back(p->id);
            self->Remove(p);
        });
    self = &pool;
    for (int i = 0; i < 4; ++i) pool.Get();
    // Piece 4 is available when Clear starts, so its own Remove inside the callback finds nothing
    // in use, while 1 to 3 are handed back during the pass.
    pool.Remove(made[3].get());

    pool.Clear(true);
    EXPECT_THAT(destroyed, ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(pool.GetAll(), IsEmpty());
    EXPECT_EQ(pool.Get()->id, 5);
}

TEST_F(ObjectPoolTest, WithoutConstructCallbackLogsOnceAndHandsOutNothing) {
    int enabled = 0;
    ObjectPool<Piece> pool(nullptr, {}, [&](Piece*) { ++enabled; });
    // Checked before the first Get: the error comes from construction, and the two Gets below must
    // not add another.
    EXPECT_TRUE(Logged(ObjectPool<Piece>::LOG_NULL, Engine::LogType::Error));
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(enabled, 0);
    EXPECT_THAT(pool.GetAll(), IsEmpty());
    EXPECT_EQ(CountLogged(ObjectPool<Piece>::LOG_NULL), 1);
}

// Engine objects are held by Ref: one destroyed behind the pool's back is never handed out again.
TEST_F(ObjectPoolTest, EngineObjectsDestroyedElsewhereAreDroppedNotHandedOut) {
    int made = 0;
    ObjectPool<Engine::GameObject> pool([&] { ++made; return Engine::GameObject::Create("piece"); }, {}, {},
                                        [](Engine::GameObject* o) { o->SetActive(false); });
    Engine::GameObject* a = pool.Get();
    Engine::GameObject* b = pool.Get();
    Engine::GameObject* c = pool.Get();
    pool.Remove(a);
    Engine::Object::DestroyImmediate(a);   // available, then destroyed (a scene unload)
    Engine::Object::DestroyImmediate(b);   // in use, then destroyed

    EXPECT_THAT(pool.GetAll(), ElementsAre(c));
    // a was available and b in use when they were destroyed. Neither may come back, so the pool
    // has to make a fourth object.
    Engine::GameObject* next = pool.Get();
    EXPECT_EQ(made, 4);
    EXPECT_NE(next, nullptr);
    pool.Remove(c);
    EXPECT_THAT(pool.GetAll(), ElementsAre(next));
    EXPECT_EQ(pool.Get(), c);
}

TEST_F(ObjectPoolTest, GetAndRemoveOnAWarmPoolAllocateNothing) {
    RecordingPool r;
    std::vector<Piece*> held;
    // Warms the pool up: 32 pieces are made and then all returned, so its containers have already
    // held the largest load the measured rounds will put on them.
    for (int i = 0; i < 32; ++i) held.push_back(r.pool.Get());
    for (Piece* p : held) r.pool.Remove(p);
    r.log.clear();
    // Three rounds of 32 Gets and 32 Removes write 3 * 64 = 192 entries, which fit without the log
    // growing.
    r.log.reserve(256);

    std::vector<Piece*> again;
    again.reserve(32);
    const Testing::AllocationCounter allocations;
    for (int round = 0; round < 3; ++round) {
        again.clear();
        for (int i = 0; i < 32; ++i) again.push_back(r.pool.Get());
        for (int i = 31; i >= 0; --i) r.pool.Remove(again[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(allocations.count(), 0u);
    EXPECT_EQ(r.made.size(), 32u);
    // Returning in reverse flips the order for the next round: the rounds hand out 1..32, 32..1
    // and 1..32, so the third matches the first hand-out again.
    EXPECT_THAT(again, ElementsAreArray(held));
}

}  // namespace
