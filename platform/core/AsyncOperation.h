// Something that finishes over several frames: a scene load, a bundle load, a web request, a ping.
// Coroutines can co_await it.
#pragma once

#include "platform/core/Delegate.h"

#include <memory>

namespace Engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return m_Done; }
    float progress() const { return m_Progress; }
    int priority = 0;
    // For scene loads: while false, loading stops at progress 0.9 and the scene is not activated.
    bool allowSceneActivation = true;

    Event<AsyncOperation*> completed;   // raised once, on the main thread

    // --- For the producer ------------------------------------------------------------------
    void SetProgress(float p) { m_Progress = p; }
    void Finish() {
        if (m_Done) return;
        m_Progress = 1.f;
        m_Done = true;
        completed.Invoke(this);
    }

private:
    bool m_Done = false;
    float m_Progress = 0.f;
};

}  // namespace Engine
