// Base of the framework's and the game's plain-object managers: one instance per class, made on
// first use and kept for the rest of the run.
//
//   class EventSystem : public Framework::Singleton<EventSystem> { public: EventSystem(); ... };
//   Framework::EventSystem::instance().AddListener(...);
#pragma once

namespace Framework {

template <class T>
class Singleton {
public:
    // --- Access (any thread) ---------------------------------------------------------------
    // Built exactly once with T's public constructor without arguments, even when two threads
    // ask at the same moment. It is never destroyed: it outlives every static of the program,
    // so no thread and no exit handler can reach it after its end.
    static T& instance() {
        static T* const s_Instance = new T();
        return *s_Instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};

}  // namespace Framework
