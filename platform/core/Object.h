// Base of every engine object, and Ref<T>: a handle that reads as empty once its object is gone.
// Objects live in one slot table; a slot's generation advances when its object is destroyed, so a
// stale Ref can never reach a newer object that reuses the slot. Assets are held by shared
// pointers: the last holder frees them, and Destroy of such an object is refused with an error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Object;

// Identity of a live object: slot index and the generation it was given.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;   // 0 = no object
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

// The slot table. Main thread only, like every engine object.
class ObjectTable {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    static Object* Resolve(ObjectId id);            // nullptr once the object is gone
    static size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;   // advanced when its object goes
    };
    // The table's slots as they stand, read inline: every Ref and tween resolves through here.
    // Slot 0 is never used and the empty id has generation 0, so it resolves to nothing.
    static inline const Slot* s_Slots = nullptr;
    static inline size_t s_SlotCount = 0;
    friend struct ObjectSlots;
};

inline Object* ObjectTable::Resolve(ObjectId id) {
    if (id.index >= s_SlotCount) return nullptr;
    const Slot& slot = s_Slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // --- Identity --------------------------------------------------------------------------
    const std::string& name() const { return m_Name; }
    virtual void SetName(std::string name) { m_Name = std::move(name); }
    ObjectId id() const { return m_Id; }
    int GetInstanceID() const { return m_InstanceId; }   // unique in a run: never given to another object

    // --- Destruction -----------------------------------------------------------------------
    static void Destroy(Object* object, float delaySeconds = 0.f);   // at the end of the frame (or later)
    static void DestroyImmediate(Object* object);                    // at once; safe twice
    // Both refuse, with one error, an object a shared pointer owns (an asset): its holders free it.
    bool isPendingDestroy() const { return m_PendingDestroy; }

protected:
    explicit Object(std::string name = {});
    // Removes the object for good; GameObject and Component override this with their own ownership.
    virtual void DestroyNow() { delete this; }

private:
    friend class FrameLoop;
    std::string m_Name;
    ObjectId m_Id;
    int m_InstanceId;
    bool m_PendingDestroy = false;
};

// Null-safe reference to an object. Compares and reads as empty after its object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_Id(object ? object->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_Id(other.id()) {}

    T* Get() const { return static_cast<T*>(ObjectTable::Resolve(m_Id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId id() const { return m_Id; }
    void Reset() { m_Id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    ObjectId m_Id;
};

}  // namespace Engine
