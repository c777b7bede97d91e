/*
 * Copies a tree of objects in two passes. CopyTree first builds the objects and components, noting
 * each original id with its new id in a remap table and each pair of components in a list.
 * CopyInactive then walks that list and carries the registered fields over, translating ids
 * through the table. The passes can't be merged, because a field may refer to a part further down
 * the tree that has no copy yet. The public functions place the result and switch the root on
 * last.
 */
#include "platform/core/Instantiate.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"

#include <unordered_map>

namespace Engine {

namespace {
// Generation 2 with index 5 hashes to 0x200000005. In 32 bits only the index is left, so ids
// differing just in generation share a bucket and equality tells them apart.
struct IdHash {
    // In 64 bits whatever size_t is: a 32-bit size_t keeps the low half (shifting it by 32 is undefined).
    size_t operator()(const ObjectId& id) const { return static_cast<size_t>((static_cast<uint64_t>(id.generation) << 32) ^ id.index); }
};
using RemapTable = std::unordered_map<ObjectId, ObjectId, IdHash>;

struct CopiedComponent {
    const Component* source;
    Component* copy;
    // Null for a transform of an unregistered type, whose fields are then skipped; other
    // components are listed only with a type.
    const ComponentType* type;
};

// An id missing from the table stays as it is, so a reference out of the tree still names the same
// outside object. Lists are walked recursively, nested ones too.
void Remap(FieldValue& v, const RemapTable& remap) {
    if (v.Is<ObjectId>()) {
        if (auto it = remap.find(v.As<ObjectId>()); it != remap.end()) v.value = it->second;
    } else if (v.Is<FieldList>()) {
        for (auto& e : std::get<FieldList>(v.value)) Remap(e, remap);
    }
}
}  // namespace

// Builds the copy inactive, so no component wakes before every field is in place.
class Instantiator {
public:
    static GameObject* CopyTree(const GameObject* source, Transform* parent, RemapTable& remap, std::vector<CopiedComponent>& comps) {
        GameObject* copy = GameObject::Create(source->name());
        if (!parent) copy->SetActive(false);   // the root is activated last
        else copy->m_ActiveSelf = source->activeSelf();
        copy->SetTag(source->tag());
        copy->SetLayer(source->layer());
        remap[source->id()] = copy->id();

        const Transform* st = source->transform();
        // A derived transform must be swapped in before its id and pointer are recorded below.
        // Without a registered factory the copy keeps its plain Transform.
        if (typeid(*st) != typeid(Transform)) {
            const ComponentType* type = ComponentRegistry::Of(*st);
            if (type && type->create) {
                auto made = type->create();
                copy->ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(made.release())));
            }
        }
        copy->transform()->CopyLocalFrom(*st);
        remap[st->id()] = copy->transform()->id();
        comps.push_back({st, copy->transform(), ComponentRegistry::Of(*st)});
        // Parented before components are attached, so a child already sits under the inactive root
        // by then.
        if (parent) copy->transform()->SetParent(parent, false);

        for (size_t i = 1; i < source->components().size(); ++i) {
            const Component* c = source->components()[i].get();
            const ComponentType* type = ComponentRegistry::Of(*c);
            // A skipped component gets no remap entry, so InstantiateComponent finds no
            // counterpart for it.
            if (!type || !type->create) {
                Debug::LogError("Instantiate: component " + ShortTypeName(typeid(*c)) + " of \"" + source->name() +
                                "\" is not registered and is left out of the copy.");
                continue;
            }
            Component* made = copy->Attach(type->create());
            made->m_Enabled = c->enabled();
            remap[c->id()] = made->id();
            comps.push_back({c, made, type});
        }
        for (const Transform* child : st->children()) CopyTree(child->gameObject(), copy->transform(), remap, comps);
        return copy;
    }
};

namespace {
// The copy, placed under its parent and still inactive. `remap` maps each original part to its copy.
GameObject* CopyInactive(const GameObject* original, Transform* parent, bool worldPositionStays, RemapTable& remap) {
    if (!original) throw std::invalid_argument("Instantiate: the object to copy is null");
    std::vector<CopiedComponent> comps;
    // The null parent marks the root; the real parent is set once the fields are filled.
    GameObject* copy = Instantiator::CopyTree(original, nullptr, remap, comps);
    copy->SetName(original->name() + "(Clone)");

    for (const auto& c : comps) {
        if (!c.type) continue;
        const bool isTransform = dynamic_cast<const Transform*>(c.source) != nullptr;
        c.type->ForEachField([&](const FieldInfo& f) {
            if (isTransform && f.name.rfind("local", 0) == 0) return;   // copied with the tree
            FieldValue v = f.get(*c.source);
            Remap(v, remap);
            f.set(*c.copy, v);
        });
    }
    Transform* t = copy->transform();
    if (parent) t->SetParent(parent, false);
    // Under an unrotated, unscaled parent at x = 10, an original root at x = 2 lands at 12 without
    // this and at 2 with it. Scale is not adjusted.
    if (parent && worldPositionStays) t->SetPositionAndRotation(original->transform()->position(), original->transform()->rotation());
    return copy;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    RemapTable remap;
    GameObject* copy = CopyInactive(original, parent, worldPositionStays, remap);
    copy->SetActive(original->activeSelf());
    return copy;
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    RemapTable remap;
    GameObject* copy = CopyInactive(original, parent, false, remap);
    // Replaces the placement inherited from the original, before activation, so waking components
    // see the requested one.
    copy->transform()->SetPositionAndRotation(position, rotation);
    copy->SetActive(original->activeSelf());
    return copy;
}

Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays) {
    if (!original) throw std::invalid_argument("Instantiate: the component to copy is null");
    RemapTable remap;
    GameObject* copy = CopyInactive(original->gameObject(), parent, worldPositionStays, remap);
    const auto it = remap.find(original->id());
    const Ref<Component> counterpart(it == remap.end() ? nullptr : static_cast<Component*>(ObjectTable::Resolve(it->second)));
    copy->SetActive(original->gameObject()->activeSelf());
    return counterpart.Get();   // empty if its Awake destroyed it
}

}  // namespace Engine
