/*
 * Keeps one playing state per distinct clip, advances the enabled ones and writes their poses to
 * the bound transforms. Sync is the base of the rest: it compares the public clip settings with
 * the list the entries were built from and rebuilds entries and bindings only when they differ.
 * Enabling the component forces a rebuild, joins the per-frame list and may start the default
 * clip; disabling leaves the list but keeps the states.
 */
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Engine {

Animation::~Animation() { AnimationSystem::Remove(this); }

void Animation::Sync() {
    // Compared in place: this runs every frame and must not allocate.
    size_t at = 0;
    bool same = true;
    auto check = [&](const AnimationClip* c) {
        // Null clips are skipped here and in the rebuild below, so an empty slot in the settings
        // never counts as a change.
        if (!c) return;
        same = same && at < m_SyncedWith.size() && m_SyncedWith[at] == c;
        ++at;
    };
    check(clip.get());
    for (const auto& c : clips) check(c.get());
    // The count check catches clips removed from the end, where each remaining pointer still
    // matches. Comparing raw pointers works because the entries own their clips, so a listed
    // address cannot be reused by a new clip.
    if (same && at == m_SyncedWith.size()) return;
    m_SyncedWith.clear();
    if (clip) m_SyncedWith.push_back(clip.get());
    for (const auto& c : clips)
        if (c) m_SyncedWith.push_back(c.get());
    std::vector<Entry> entries;
    auto add = [&](const std::shared_ptr<AnimationClip>& c) {
        if (!c) return;
        // A clip that is both the default and in the list gets one entry, though m_SyncedWith
        // holds it twice.
        for (const auto& e : entries)
            if (e.state.clip == c) return;
        Entry e;
        // Find still searches the old entries here, as m_Entries is replaced only after all clips
        // are added.
        if (Entry* old = Find(c->name()); old && old->state.clip == c) e.state = old->state;   // keeps time and speed
        else e.state = {c->name(), c, 0.f, 1.f, false};
        entries.push_back(std::move(e));
    };
    add(clip);
    for (const auto& c : clips) add(c);
    m_Entries = std::move(entries);
    size_t widest = 0;
    for (auto& e : m_Entries) {
        e.targets.clear();
        for (size_t i = 0; i < e.state.clip->curves().size(); ++i) e.targets.emplace_back(e.state.clip->FindTarget(transform(), i));
        widest = std::max(widest, e.targets.size());
    }
    // Sized for the entry with the most curves, so posing can fill it each frame without
    // allocating.
    m_Scratch.assign(widest, nullptr);
}

Animation::Entry* Animation::Find(std::string_view name) {
    for (auto& e : m_Entries)
        if (e.state.name == name) return &e;
    return nullptr;
}
const Animation::Entry* Animation::Find(std::string_view name) const { return const_cast<Animation*>(this)->Find(name); }

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string name) {
    if (!c) return;
    Sync();
    clips.push_back(c);
    Sync();
    // Entries are unique per clip, so at most one matches and the name is moved only once.
    for (auto& e : m_Entries)
        if (e.state.clip == c) e.state.name = std::move(name);
}

int Animation::GetClipCount() const { return static_cast<int>(m_Entries.size()); }

bool Animation::Play() {
    Sync();
    return clip ? Play(clip->name()) : false;
}

bool Animation::Play(std::string_view name) {
    Sync();
    Entry* e = Find(name);
    if (!e) {
        Debug::LogWarning("Animation.Play: \"" + (gameObject() ? gameObject()->name() : std::string()) + "\" has no clip \"" +
                          std::string(name) + "\".");
        return false;
    }
    for (auto& other : m_Entries) other.state.enabled = false;
    e->state.enabled = true;
    e->state.time = 0.f;
    return true;
}

void Animation::Stop() {
    for (auto& e : m_Entries) {
        e.state.enabled = false;
        e.state.time = 0.f;
    }
}

void Animation::Stop(std::string_view name) {
    if (Entry* e = Find(name)) {
        e->state.enabled = false;
        e->state.time = 0.f;
    }
}

bool Animation::isPlaying() const {
    return std::any_of(m_Entries.begin(), m_Entries.end(), [](const Entry& e) { return e.state.enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const Entry* e = Find(name);
    return e && e->state.enabled;
}

// The pointer goes into m_Entries, so it is valid only until a Sync rebuilds the entries. Fetch it
// again after changing the clips.
AnimationState* Animation::operator[](std::string_view name) {
    Sync();
    Entry* e = Find(name);
    return e ? &e->state : nullptr;
}

void Animation::Update(float deltaTime) {
    Sync();
    for (auto& e : m_Entries) {
        AnimationState& s = e.state;
        if (!s.enabled) continue;
        s.time += deltaTime * s.speed;
        // A clip that plays once ends on its last pose.
        if (!s.clip->isLooping() && (s.speed >= 0.f ? s.time >= s.length() : s.time <= 0.f)) {
            s.time = std::clamp(s.time, 0.f, s.length());
            const size_t n = e.targets.size();
            for (size_t i = 0; i < n; ++i) m_Scratch[i] = e.targets[i].Get();
            s.clip->Sample(s.time, std::span<Transform* const>(m_Scratch.data(), n));
            s.enabled = false;
            s.time = 0.f;
        }
    }
    Sample();
}

// Entries are posed in order at full weight, so where two enabled clips drive the same property of
// a transform, the later one wins.
void Animation::Sample() {
    for (auto& e : m_Entries) {
        if (!e.state.enabled) continue;
        const size_t n = e.targets.size();
        for (size_t i = 0; i < n; ++i) m_Scratch[i] = e.targets[i].Get();
        e.state.clip->Sample(e.state.time, std::span<Transform* const>(m_Scratch.data(), n));
    }
}

void Animation::OnEnable() {
    m_SyncedWith.clear();   // rebinds: the tree may have changed while inactive
    // A null never equals a clip, so the next Sync must rebuild. An empty list alone would look up
    // to date when no clips are set, and old entries would remain.
    m_SyncedWith.push_back(nullptr);
    Sync();
    AnimationSystem::Add(this);
    if (playAutomatically && clip) Play();
}

void Animation::OnDisable() { AnimationSystem::Remove(this); }

}  // namespace Engine
