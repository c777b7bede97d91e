/*
 * Plays an AnimatorController on a transform tree: it keeps a playback time for the current state,
 * a second one while cross-fading, and writes the sampled pose. Setting triggers, starting states
 * and updating go through Bound(), which notices another controller and rebuilds the tables that
 * map each state's curves to transforms. Update moves the times, ends a finished fade, looks for a
 * transition and then poses. m_Next is -1 outside a cross-fade, and no transition is looked for
 * during one, so triggers set meanwhile wait for its end.
 */
#include "platform/animation/Animator.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Engine {

namespace {
// Frame steps add up in floats: 30 steps of 1/60 s may fall a hair short of 0.5 s.
constexpr float kTimeSlack = 1e-5f;
}  // namespace

Animator::~Animator() { AnimationSystem::Remove(this); }

// --- Binding ---------------------------------------------------------------------------------

bool Animator::Bound() {
    // Compared by address, so states and triggers belong in the controller before it is first
    // bound: later additions are not noticed here.
    const AnimatorController* c = controller.get();
    if (c == m_Bound) return c != nullptr;
    m_Bound = c;
    // State indices and trigger flags belong to one controller, so both are dropped with the old
    // one. With a null or empty controller m_Current stays -1 and Update does nothing.
    m_Current = m_Next = -1;
    m_Triggers.assign(c ? c->triggers().size() : 0, 0);
    Rebind();
    if (c && !c->states().empty()) Enter(c->defaultState(), 0.f);
    return c != nullptr;
}

void Animator::Rebind() {
    m_FirstTarget.clear();
    m_Targets.clear();
    size_t widest = 0;
    if (m_Bound) {
        for (const auto& state : m_Bound->states()) {
            // Pushed for a state without a clip too, so the table can be indexed by state. Clips
            // of 3, no and 2 curves give offsets 0, 3, 3, five targets and a scratch of 3.
            m_FirstTarget.push_back(m_Targets.size());
            if (!state.clip) continue;
            for (size_t i = 0; i < state.clip->curves().size(); ++i) m_Targets.emplace_back(state.clip->FindTarget(transform(), i));
            widest = std::max(widest, state.clip->curves().size());
        }
    }
    m_Scratch.assign(widest, nullptr);
}

// --- Triggers --------------------------------------------------------------------------------

void Animator::SetTrigger(std::string_view name) {
    // Binding first matters: a trigger set right after assigning a controller would otherwise be
    // wiped when the next Update binds it.
    const int i = Bound() ? m_Bound->FindTrigger(name) : -1;
    if (i < 0) {
        Debug::LogWarning("Animator.SetTrigger: \"" + gameObject()->name() + "\" has no trigger \"" + std::string(name) + "\".");
        return;
    }
    m_Triggers[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = Bound() ? m_Bound->FindTrigger(name) : -1;
    if (i >= 0) m_Triggers[static_cast<size_t>(i)] = 0;
}

// Const, so it cannot bind: it answers for the controller bound last, not for one assigned since.
bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = m_Bound ? m_Bound->FindTrigger(name) : -1;
    return i >= 0 && static_cast<size_t>(i) < m_Triggers.size() && m_Triggers[static_cast<size_t>(i)];
}

// --- States ----------------------------------------------------------------------------------

bool Animator::HasState(std::string_view state) const { return controller && controller->FindState(state) >= 0; }

void Animator::Play(std::string_view state, float normalizedTime) {
    const int i = Bound() ? m_Bound->FindState(state) : -1;
    if (i < 0) {
        Debug::LogWarning("Animator.Play: \"" + gameObject()->name() + "\" has no state \"" + std::string(state) + "\".");
        return;
    }
    const auto& clip = m_Bound->states()[static_cast<size_t>(i)].clip;
    // Normalized time becomes seconds: 0.5 of a 2 s clip starts at 1 s.
    Enter(i, clip ? normalizedTime * clip->length() : 0.f);
}

void Animator::CrossFade(std::string_view state, float seconds) {
    const int i = Bound() ? m_Bound->FindState(state) : -1;
    if (i < 0) {
        Debug::LogWarning("Animator.CrossFade: \"" + gameObject()->name() + "\" has no state \"" + std::string(state) + "\".");
        return;
    }
    Fade(i, seconds);
}

// Clearing m_Next also cancels a running cross-fade. The other fade fields may stay stale, as they
// count only while m_Next is set.
void Animator::Enter(int state, float time) {
    m_Current = state;
    m_Time = time;
    m_Next = -1;
}

void Animator::Fade(int state, float seconds) {
    // A fade needs a state to blend from and a positive length, by which Pose divides. During a
    // running fade the code below replaces the target and starts its weight at 0 again.
    if (seconds <= 0.f || m_Current < 0) {
        Enter(state, 0.f);
        return;
    }
    m_Next = state;
    m_NextTime = 0.f;
    m_FadeElapsed = 0.f;
    m_FadeDuration = seconds;
}

// Needs a bound controller and a valid index. 3 s into a 2 s clip gives 1.5, whether it loops or
// not.
float Animator::Normalized(int state, float time) const {
    const auto& clip = m_Bound->states()[static_cast<size_t>(state)].clip;
    return clip && clip->length() > 0.f ? time / clip->length() : 1.f;   // a state with nothing to play is done at once
}

AnimatorStateInfo Animator::InfoOf(int state, float time) const {
    if (!m_Bound || state < 0) return {};
    const auto& s = m_Bound->states()[static_cast<size_t>(state)];
    // The name is a view of the controller's string, so the result must not outlive the
    // controller.
    return {s.name, state, Normalized(state, time), s.clip ? s.clip->length() : 0.f, s.clip && s.clip->isLooping()};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const { return InfoOf(m_Current, m_Time); }
AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const { return InfoOf(m_Next, m_NextTime); }

// --- Stepping --------------------------------------------------------------------------------

void Animator::TakeTransition() {
    const auto& transitions = m_Bound->transitions();
    for (int pass = 0; pass < 2; ++pass) {   // transitions from any state come first
        for (const auto& t : transitions) {
            if (pass == 0 ? t.from != AnimatorController::AnyState : t.from != m_Current) continue;
            if (pass == 0 && t.to == m_Current && !t.canTransitionToSelf) continue;
            if (t.trigger >= 0 && !m_Triggers[static_cast<size_t>(t.trigger)]) continue;
            // A 1 s clip with exit time 1 may stand at 0.999999 after 60 steps of 1/60 s; the
            // slack saves it from waiting another frame.
            if (t.exitTime >= 0.f && Normalized(m_Current, m_Time) < t.exitTime - kTimeSlack) continue;
            // Spent only once the other conditions hold, so a trigger waiting for an exit time
            // stays set.
            if (t.trigger >= 0) m_Triggers[static_cast<size_t>(t.trigger)] = 0;
            Fade(t.to, t.duration);
            return;
        }
    }
}

void Animator::Update(float deltaTime) {
    if (!Bound() || m_Current < 0) return;
    const auto& states = m_Bound->states();
    const float d = deltaTime * speed;
    m_Time += d * states[static_cast<size_t>(m_Current)].speed;
    if (m_Next >= 0) {
        m_NextTime += d * states[static_cast<size_t>(m_Next)].speed;
        // Absolute, so a fade still ends when a negative speed plays the clips backwards. State
        // speeds do not count: at animator speed 2 a 0.2 s fade takes 0.1 s.
        m_FadeElapsed += std::abs(d);
        // The new state goes on from the time it reached while fading in. This comes before the
        // check below, so a transition out of it can be taken in the same frame.
        if (m_FadeElapsed >= m_FadeDuration - kTimeSlack) Enter(m_Next, m_NextTime);
    }
    if (m_Next < 0) TakeTransition();
    Pose();
}

void Animator::Pose() {
    auto sample = [&](int state, float time, float weight) {
        const auto& clip = m_Bound->states()[static_cast<size_t>(state)].clip;
        if (!clip) return;
        const size_t first = m_FirstTarget[static_cast<size_t>(state)], n = clip->curves().size();
        for (size_t i = 0; i < n; ++i) m_Scratch[i] = m_Targets[first + i].Get();
        clip->Sample(time, std::span<Transform* const>(m_Scratch.data(), n), weight);
    };
    // The current state goes first at full weight, then the next one at the elapsed share of the
    // fade: 0.05 s into 0.2 s is 0.25.
    sample(m_Current, m_Time, 1.f);
    if (m_Next >= 0) sample(m_Next, m_NextTime, std::clamp(m_FadeElapsed / m_FadeDuration, 0.f, 1.f));
}

// --- Activation ------------------------------------------------------------------------------

void Animator::ReserveTables() {
    // Reads the assigned controller, as nothing may be bound yet. The counting mirrors Rebind and
    // has to change with it.
    const AnimatorController* c = controller.get();
    if (!c) return;
    size_t targets = 0, widest = 0;
    for (const auto& state : c->states()) {
        if (!state.clip) continue;
        targets += state.clip->curves().size();
        widest = std::max(widest, state.clip->curves().size());
    }
    m_FirstTarget.reserve(c->states().size());
    m_Targets.reserve(targets);
    m_Scratch.reserve(widest);
    m_Triggers.reserve(c->triggers().size());
}

void Animator::OnEnable() {
    std::fill(m_Triggers.begin(), m_Triggers.end(), 0);
    // Bound() restarts by itself only for a new controller; the steps below do it for one that was
    // already bound.
    if (Bound()) {
        Rebind();   // the tree may have changed while inactive (tables keep their capacity)
        if (!m_Bound->states().empty()) Enter(m_Bound->defaultState(), 0.f);
    }
    // Added even without a controller: one assigned later is picked up by Update through Bound().
    AnimationSystem::Add(this);
}

void Animator::OnDisable() { AnimationSystem::Remove(this); }

}  // namespace Engine
