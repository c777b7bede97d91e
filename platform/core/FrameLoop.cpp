#include "platform/core/FrameLoop.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Guarded.h"
#include "platform/core/Invoker.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <array>
#include <memory>

namespace Engine {

namespace {
struct Hook {
    uint64_t id;
    int order;
    Delegate<void()> call;
    bool removed = false;   // removed while its stage runs: skipped for the rest of the pass
};
using HookList = std::vector<std::shared_ptr<Hook>>;

struct PendingDestroy {
    ObjectId object;
    double due;
};

struct LoopState {
    // Creation order; a null behaviour where one was removed. The per-frame passes read `calls`
    // first, so behaviours that override nothing cost a few bytes of this array and no more.
    struct Entry {
        Behaviour* behaviour;
        uint8_t calls;   // detail::FrameCall bits
    };
    std::vector<Entry> behaviours;
    bool behavioursHaveHoles = false;
    std::vector<Ref<Behaviour>> startQueue;
    std::vector<Ref<Behaviour>> startBatch;           // scratch for the Start stage
    std::array<HookList, static_cast<size_t>(FrameStage::Count)> hooks;     // by order, then by adding
    std::array<HookList, static_cast<size_t>(FrameStage::Count)> running;   // scratch: the stage's pass
    std::vector<PendingDestroy> destroyQueue;
    std::vector<ObjectId> destroyNow;                 // scratch
    uint64_t nextHookId = 1;
    bool inFrame = false;
    Event<> onReset;

    // Room for the behaviours woken in one frame (a pooled piece handed out, a timer started), so
    // queueing their Start allocates nothing short of a level's worth at once.
    static constexpr size_t kReservedStarts = 256;
    LoopState() {
        startQueue.reserve(kReservedStarts);
        startBatch.reserve(kReservedStarts);
    }
};
LoopState& Loop() {
    static LoopState s;
    return s;
}

// A hook may add or remove hooks: the pass walks the list as it was when the stage began, and the
// snapshot keeps each hook alive while it runs. Reference counts only: no allocation per frame.
void RunHooks(FrameStage stage) {
    LoopState& s = Loop();
    const auto& list = s.hooks[static_cast<size_t>(stage)];
    if (list.empty()) return;
    HookList& pass = s.running[static_cast<size_t>(stage)];
    HookList nested;
    HookList& snapshot = pass.empty() ? pass : nested;   // a stage run from inside itself gets its own
    snapshot.assign(list.begin(), list.end());
    for (const auto& hook : snapshot)
        if (!hook->removed) Guarded([&] { hook->call(); });
    snapshot.clear();
}

// Calls `method` on every started, active and enabled behaviour that existed when the pass began
// and whose class overrides it.
template <void (Behaviour::*Method)(), uint8_t Call>
void CallBehaviours() {
    auto& list = Loop().behaviours;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        if (!(list[i].calls & Call)) continue;
        Behaviour* b = list[i].behaviour;
        if (!b || !b->started() || !b->isActiveAndEnabled()) continue;
        Guarded([b] { (b->*Method)(); });
    }
}

}  // namespace

void FrameLoop::RunStarts() {
    LoopState& s = Loop();
    // Behaviours enabled during a Start wait for the next frame's Start stage.
    s.startBatch.swap(s.startQueue);
    for (const Ref<Behaviour>& ref : s.startBatch) {
        Behaviour* b = ref.Get();
        if (!b) continue;
        b->m_StartQueued = false;
        if (b->m_Started || !b->isActiveAndEnabled()) continue;
        b->m_Started = true;
        Guarded([&] { b->Start(); });
    }
    s.startBatch.clear();
}

namespace {
void ProcessDestroyQueue() {
    LoopState& s = Loop();
    if (s.destroyQueue.empty()) return;
    const double now = Time::time();
    s.destroyNow.clear();
    std::erase_if(s.destroyQueue, [&](const PendingDestroy& p) {
        if (p.due > now + 1e-7) return false;
        s.destroyNow.push_back(p.object);
        return true;
    });
    for (ObjectId id : s.destroyNow)
        if (Object* o = ObjectTable::Resolve(id)) Object::DestroyImmediate(o);
}

}  // namespace

void FrameLoop::CompactBehaviours() {
    LoopState& s = Loop();
    if (!s.behavioursHaveHoles) return;
    size_t out = 0;
    for (const auto& entry : s.behaviours) {
        if (!entry.behaviour) continue;
        entry.behaviour->m_LoopIndex = static_cast<int>(out);
        s.behaviours[out++] = entry;
    }
    s.behaviours.resize(out);
    s.behavioursHaveHoles = false;
}

namespace {
FrameProbe s_Probe;

// Runs one part of the frame inside the probe's begin and end, when there is a probe.
template <class F>
void Part(FramePart part, F&& run) {
    if (s_Probe.begin) s_Probe.begin(part);
    run();
    if (s_Probe.end) s_Probe.end(part);
}
}  // namespace

void FrameLoop::SetProbe(FrameProbe probe) { s_Probe = probe; }

void FrameLoop::Step(float unscaledDeltaTime, double realtime) {
    LoopState& s = Loop();
    MainThread::Bind();
    s.inFrame = true;
    Time::BeginFrame(unscaledDeltaTime, realtime >= 0 ? realtime : static_cast<double>(Time::unscaledTime()) + unscaledDeltaTime);
    SceneManager::ProcessPendingLoads();
    Debug::FlushToMainThread();
    RunHooks(FrameStage::Input);

    while (Time::NextFixedStepDue()) {
        Time::BeginFixedStep();
        Part(FramePart::FixedUpdate, [] { CallBehaviours<&Behaviour::FixedUpdate, detail::FixedUpdateCall>(); });
        RunHooks(FrameStage::PhysicsStep);
        Time::EndFixedStep();
    }

    Part(FramePart::Start, [] { RunStarts(); });
    Part(FramePart::Update, [] { CallBehaviours<&Behaviour::Update, detail::UpdateCall>(); });
    Part(FramePart::Coroutines, [] { CoroutineRunner::ResumeAfterUpdate(); });
    Part(FramePart::Invokes, [] { Invoker::RunDue(); });
    RunHooks(FrameStage::Tweens);
    RunHooks(FrameStage::Animators);
    Part(FramePart::LateUpdate, [] { CallBehaviours<&Behaviour::LateUpdate, detail::LateUpdateCall>(); });
    RunHooks(FrameStage::PostLateUpdate);
    RunHooks(FrameStage::Render);
    CoroutineRunner::ResumeEndOfFrame();
    RunHooks(FrameStage::EndOfFrame);
    ProcessDestroyQueue();
    CompactBehaviours();
    s.inFrame = false;
}

bool FrameLoop::inFrame() { return Loop().inFrame; }

uint64_t FrameLoop::AddHook(FrameStage stage, Delegate<void()> hook, int order) {
    LoopState& s = Loop();
    auto& list = s.hooks[static_cast<size_t>(stage)];
    const uint64_t id = s.nextHookId++;
    auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const std::shared_ptr<Hook>& h) { return o < h->order; });
    list.insert(at, std::make_shared<Hook>(Hook{id, order, std::move(hook)}));
    return id;
}

void FrameLoop::RemoveHook(uint64_t id) {
    for (auto& list : Loop().hooks) {
        std::erase_if(list, [id](const std::shared_ptr<Hook>& h) {
            if (h->id != id) return false;
            h->removed = true;
            return true;
        });
    }
}

void FrameLoop::CallOnGUI() { CallBehaviours<&Behaviour::OnGUI, detail::OnGUICall>(); }

bool FrameLoop::HasOnGUI() {
    for (const auto& entry : Loop().behaviours) {
        if (!(entry.calls & detail::OnGUICall)) continue;
        const Behaviour* b = entry.behaviour;
        if (b && b->started() && b->isActiveAndEnabled()) return true;
    }
    return false;
}

size_t FrameLoop::behaviourCount() {
    size_t n = 0;
    for (const auto& entry : Loop().behaviours) n += entry.behaviour != nullptr;
    return n;
}

void FrameLoop::ScheduleDestroy(Object* object, float delay) {
    Loop().destroyQueue.push_back({object->id(), static_cast<double>(Time::time()) + std::max(0.f, delay)});
}

void FrameLoop::Register(Behaviour* b) {
    LoopState& s = Loop();
    b->m_LoopIndex = static_cast<int>(s.behaviours.size());
    s.behaviours.push_back({b, b->m_FrameCalls});
}

void FrameLoop::Unregister(Behaviour* b) {
    LoopState& s = Loop();
    if (b->m_LoopIndex >= 0 && static_cast<size_t>(b->m_LoopIndex) < s.behaviours.size() &&
        s.behaviours[static_cast<size_t>(b->m_LoopIndex)].behaviour == b) {
        s.behaviours[static_cast<size_t>(b->m_LoopIndex)] = {nullptr, 0};
        s.behavioursHaveHoles = true;
    }
    b->m_LoopIndex = -1;
}

void FrameLoop::QueueStart(Behaviour* b) {
    if (b->m_StartQueued) return;
    b->m_StartQueued = true;
    Loop().startQueue.push_back(b);
}

void FrameLoop::Reset() {
    LoopState& s = Loop();
    SceneManager::Reset();
    CoroutineRunner::Reset();
    Invoker::Reset();
    s.destroyQueue.clear();
    s.startQueue.clear();
    CompactBehaviours();
    Time::Reset();
    s.onReset.Invoke();
}

Event<>& FrameLoop::onReset() { return Loop().onReset; }

}  // namespace Engine
