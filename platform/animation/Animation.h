// Plays named clips on its object and its children, each through an AnimationState with its own
// time, speed and enabled flag. Updated once a frame in FrameStage::Animators.
//
//   animation->Play("wave");                  // that clip from its start; the others stop
//   (*animation)["wave"]->speed = 2.f;
#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// One clip of an Animation and where it is.
struct AnimationState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float time = 0.f;              // seconds, not wrapped
    float speed = 1.f;
    bool enabled = false;          // playing
    float length() const { return clip ? clip->length() : 0.f; }
    float normalizedTime() const { return length() > 0.f ? time / length() : 0.f; }
    void SetNormalizedTime(float t) { time = t * length(); }
};

class Animation : public Component {
public:
    Animation() = default;
    ~Animation() override;

    // --- Settings (serialized) -----------------------------------------------------------------
    std::shared_ptr<AnimationClip> clip;                // played by Play() and, if set, when enabled
    std::vector<std::shared_ptr<AnimationClip>> clips;  // the clips by name (their asset names)
    bool playAutomatically = true;

    // --- Playing ---------------------------------------------------------------------------
    bool Play();                                        // the default clip; false if there is none
    bool Play(std::string_view name);                   // false (and a warning) if no clip has the name
    void Stop();                                        // every state, back to its start
    void Stop(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    AnimationState* operator[](std::string_view name);  // null if no clip has the name
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
    int GetClipCount() const;

    // --- Stepping --------------------------------------------------------------------------
    void Update(float deltaTime);                       // the frame stage calls this
    void Sample();                                      // poses the playing states now

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    struct Entry {
        AnimationState state;
        std::vector<Ref<Transform>> targets;            // per curve of the clip
    };
    void Sync();                                        // states follow `clip` and `clips`
    Entry* Find(std::string_view name);
    const Entry* Find(std::string_view name) const;

    std::vector<Entry> m_Entries;
    std::vector<const AnimationClip*> m_SyncedWith;     // clips the entries were made from
    std::vector<Transform*> m_Scratch;
    int m_ListIndex = -1;
};

}  // namespace Engine
