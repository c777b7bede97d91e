#include "platform/core/Object.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"

namespace Engine {

// The slot storage behind ObjectTable's inline view.
struct ObjectSlots {
    std::vector<ObjectTable::Slot> slots{ObjectTable::Slot{}};   // slot 0 is never used, so ObjectId{} is empty
    std::vector<uint32_t> free;
    size_t live = 0;

    void Publish() {
        ObjectTable::s_Slots = slots.data();
        ObjectTable::s_SlotCount = slots.size();
    }
};

namespace {
// Never destroyed: objects held by function statics (the shared primitive meshes, default materials,
// fonts) unregister when the process exits, in whatever order the statics go, so the table must
// outlive every one of them. Still reachable through this reference, so no leak checker reports it.
ObjectSlots& T() {
    static ObjectSlots& t = *new ObjectSlots;
    return t;
}
}  // namespace

ObjectId ObjectTable::Register(Object* object) {
    ObjectSlots& t = T();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
        t.Publish();
    }
    t.slots[index].object = object;
    ++t.live;
    return {index, t.slots[index].generation};
}

void ObjectTable::Unregister(ObjectId id) {
    ObjectSlots& t = T();
    if (id.index == 0 || id.index >= t.slots.size()) return;
    Slot& slot = t.slots[id.index];
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    t.free.push_back(id.index);
    --t.live;
}

size_t ObjectTable::LiveCount() { return T().live; }

namespace {
int NextInstanceId() {
    static int next = 0;
    return ++next;
}

// An object a shared pointer owns is freed by its last holder; destroying it here would free it twice.
bool RefusedAsShared(const Object& object) {
    if (object.weak_from_this().expired()) return false;
    Debug::LogError("Destroy: \"" + object.name() + "\" is owned by shared pointers (an asset); it is freed when the last one lets go");
    return true;
}
}  // namespace

Object::Object(std::string name) : m_Name(std::move(name)), m_Id(ObjectTable::Register(this)), m_InstanceId(NextInstanceId()) {}

Object::~Object() { ObjectTable::Unregister(m_Id); }

void Object::Destroy(Object* object, float delaySeconds) {
    if (!object || object->m_PendingDestroy || RefusedAsShared(*object)) return;
    object->m_PendingDestroy = true;
    FrameLoop::ScheduleDestroy(object, delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || RefusedAsShared(*object)) return;
    object->DestroyNow();
}

}  // namespace Engine
