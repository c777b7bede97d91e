/*
 * Turns a JSON description of object trees into live game objects, in two stages. Reading checks
 * the text and flattens it into nodes that refer to each other by index, parents before children;
 * references to objects and assets become placeholder ids that index a list of targets. Build
 * makes the objects from that checked tree, then sets the fields and replaces the placeholders
 * with real ids or assets, and wakes the roots last. Build is const and works on copies of the
 * field values, so one document can be built many times. Errors found in either stage carry the
 * JSON pointer of the place in the file.
 */
#include "platform/assets/ObjectDocument.h"
#include "platform/assets/FieldJson.h"
#include "platform/assets/ResourceLoading.h"
#include "platform/assets/Resources.h"
#include "platform/core/SceneManager.h"

#include <atomic>
#include <unordered_map>

namespace Engine {

// --- The checked tree ------------------------------------------------------------------------

namespace {
// One checked field value. `hasTargets` tells Build whether the value holds placeholders; without
// them it is set directly, with no search or read-back.
struct Field {
    const FieldInfo* info;
    FieldValue value;          // references to check at build time are placeholders (see Placeholder)
    bool hasTargets;
};
struct ComponentEntry {
    const ComponentType* type;
    bool enabled = true;
    std::vector<Field> fields;
};

// A reference not yet made: ObjectId{index = target + 1, generation = 0}. No live object has
// generation 0, and these never leave the document.
ObjectId Placeholder(size_t target) { return {static_cast<uint32_t>(target + 1), 0}; }
// The id {0, 0} is not a placeholder, which is why Placeholder adds one: target 0 becomes index 1,
// and TargetOf takes the one off again.
bool IsPlaceholder(const ObjectId& id) { return id.generation == 0 && id.index != 0; }
size_t TargetOf(const ObjectId& id) { return id.index - 1; }

// Walks the declared bases. A type counts as deriving from itself, and a null `type` derives from
// nothing.
bool DerivesFrom(const ComponentType* type, const ComponentType* base) {
    for (const ComponentType* t = type; t; t = t->base())
        if (t == base) return true;
    return false;
}

// Whether instances of the type are transforms (RectTransform and the like), asked of one instance.
bool IsTransformType(const ComponentType* type) {
    // Remembers the answer per type, so a probe instance is made at most once for each, however
    // many entries use the type.
    static std::unordered_map<const ComponentType*, bool> known;
    if (auto it = known.find(type); it != known.end()) return it->second;
    bool isTransform = false;
    for (const ComponentType* t = type; t && !isTransform; t = t->base()) isTransform = t->type == typeid(Transform);
    if (!isTransform && type->create) {   // a subclass that did not declare its base
        // The declared chain gave no answer, so one throwaway instance is asked by dynamic_cast. A
        // type with no `create` skips this and counts as no transform.
        std::unique_ptr<Component> probe = type->create();
        isTransform = dynamic_cast<Transform*>(probe.get()) != nullptr;
    }
    return known[type] = isTransform;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }
}  // namespace

// One object in the flat tree. `parent` and `children` are indexes into the document's nodes, and
// a parent of -1 marks a root. The transform is held apart from `components`, so code that walks
// the file's component list has to count the two separately.
struct ObjectDocument::Node {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    int parent = -1;
    std::vector<int> children;
    const ComponentType* transform = nullptr;   // Transform or a subclass
    std::vector<Field> transformFields;
    std::vector<ComponentEntry> components;
};

// What one reference in the file stands for, kept until Build. Either `node`, `external` or
// `assets` is filled, depending on how the file names it. `pointer` and `named` are stored because
// Build reports errors when the JSON reader is no longer at hand.
struct ObjectDocument::Target {
    int node = -1;                               // an object of this document, or
    Ref<GameObject> external;                    // a stored template's root
    const ComponentType* component = nullptr;    // the component named, or none: the object or any component
    std::vector<std::shared_ptr<Object>> assets; // for asset fields: the assets at the path, in kind order
    std::string pointer;                         // where the file names it
    std::string named;                           // what it names, for messages
};

ObjectDocument::ObjectDocument() = default;
ObjectDocument::~ObjectDocument() = default;

size_t ObjectDocument::objectCount() const { return m_Nodes.size(); }

size_t ObjectDocument::rootCount() const {
    size_t n = 0;
    for (const Node& node : m_Nodes) n += node.parent < 0;
    return n;
}

// --- Reading ---------------------------------------------------------------------------------

// Memory and time stay linear in the file: each node keeps only where its object is in the parsed
// document, and is read through a reader whose JSON pointer starts at the node. Errors get the
// node's own pointer put in front as they leave (see Located), so no node holds its whole path.
class ObjectDocumentReader final : public FieldReferenceResolver {
public:
    explicit ObjectDocumentReader(ObjectDocument& doc) : m_Doc(doc), m_File(std::make_shared<const std::string>(doc.m_File)) {}

    // Reads in three passes over the whole document: objects and their tree, then component types,
    // then fields. An explicit stack replaces recursion, so deep files do not use up the call
    // stack here.
    void ReadRoot(const JsonReader& r) {
        std::vector<Pending> pending;   // objects still to read, the next on top
        if (m_Doc.m_Form == ObjectDocument::Form::Template) {
            pending.push_back({&r.node(), -1, 0, 1});
        } else {
            r.OnlyKeys({"objects"});
            // Pushed backwards because the stack is read from its end: for objects A, B, C the
            // pushes are C, B, A, and A is read first.
            if (auto objects = r.Find("objects"))
                for (size_t i = objects->size(); i-- > 0;) pending.push_back({&objects->At(i).node(), -1, i, 1});
        }
        // Depth first, children in file order: the order the nodes are built in.
        while (!pending.empty()) {
            // Taken by value, since ReadObject pushes children onto the same vector.
            const Pending next = pending.back();
            pending.pop_back();
            const size_t index = m_Doc.m_Nodes.size();
            // Has to come before ReadObject: Reader and PointerOf look the node up here. One entry
            // is added per node, so an index means the same object in `m_Sources` and `m_Nodes`.
            m_Sources.push_back({next.object, next.parent, next.index});
            Located(index, [&] { ReadObject(Reader(index), next.parent, next.depth, pending); });
        }
        // Component types first, for every object, so references may name components of any object.
        for (size_t i = 0; i < m_Doc.m_Nodes.size(); ++i) Located(i, [&] { ReadComponentTypes(i); });
        // Fields come last because a reference is checked on the spot, against the names of all
        // objects and the component types of the one it names.
        for (size_t i = 0; i < m_Doc.m_Nodes.size(); ++i) Located(i, [&] { ReadFields(i); });
    }

    // {"ref": "a/b", "component": "Type"}
    FieldValue Reference(const JsonReader& json) override {
        json.OnlyKeys({"ref", "component"});
        const JsonReader pathReader = json["ref"];
        const std::string path = pathReader.String();
        // In a template an empty path gives the root itself. In a scene it names nothing, so it
        // fails below.
        const int node = FindNode(path);
        if (node < 0) pathReader.Fail("no object at " + Quote(path) + (m_Doc.m_Form == ObjectDocument::Form::Template
                                                                           ? " (paths start below the template's root)"
                                                                           : " (paths start with a root object's name)"));
        ObjectDocument::Target target;
        target.node = node;
        // The reader's pointer is relative to the node being read, so the node's own pointer goes
        // in front to make it complete for Build.
        target.pointer = PointerOf(m_Reading) + json.pointer();
        target.named = Quote(path);
        if (auto c = json.Find("component")) {
            target.component = ComponentTypeNamed(*c);
            // Fails while reading, at the "component" member, instead of when the document is
            // built.
            if (!NodeHas(node, target.component)) c->Fail(Quote(path) + " has no component " + Quote(target.component->name));
            target.named += " (its " + target.component->name + ")";
        }
        return AddTarget(std::move(target));
    }

    // {"asset": "path", "component": "Type"}
    FieldValue Asset(const JsonReader& json, FieldKind kind) override {
        if (kind == FieldKind::ObjectRef) json.OnlyKeys({"asset", "component"});
        else json.OnlyKeys({"asset"});
        const JsonReader pathReader = json["asset"];
        auto [path, found] = detail::LoadNamedOrFail(pathReader, "asset");
        if (found.empty()) pathReader.Fail("no asset " + Quote(path) + " in the resource folder");

        ObjectDocument::Target target;
        target.pointer = PointerOf(m_Reading) + json.pointer();
        target.named = "the asset " + Quote(path);
        if (kind == FieldKind::Asset) {
            // Several assets may share the path. Which one fits is not decided here; Build tries
            // them in this order and takes the first the field keeps.
            target.assets = std::move(found);
            return AddTarget(std::move(target));
        }
        // Looks for a template with a root among the assets found. If there are several, the last
        // one is used.
        for (const auto& a : found)
            if (auto* t = dynamic_cast<TemplateAsset*>(a.get()); t && t->root()) target.external = t->root();
        if (!target.external) pathReader.Fail("expected a template for an object reference; " + Quote(path) + " is another kind of asset");
        if (auto c = json.Find("component")) {
            target.component = ComponentTypeNamed(*c);
            bool has = false;
            // The template's root is a live object, so its actual components are asked, where
            // NodeHas compares the types listed in this document.
            for (const auto& comp : target.external->components()) has = has || DerivesFrom(ComponentRegistry::Of(*comp), target.component);
            if (!has) c->Fail("the template " + Quote(path) + " has no component " + Quote(target.component->name) + " on its root");
            target.named += " (its " + target.component->name + ")";
        }
        return AddTarget(std::move(target));
    }

private:
    struct Pending {
        const JsonReader::Node* object;
        int parent;
        size_t index;   // in the parent's "children", or in the scene's "objects"
        int depth;      // a root is 1
    };
    struct Source {
        const JsonReader::Node* object;
        int parent;
        size_t index;
    };

    // The node's object, read with pointers relative to it.
    JsonReader Reader(size_t node) const { return JsonReader(*m_Sources[node].object, m_File); }

    // The JSON pointer of a node's object: "" (a template's root), "/objects/2", ".../children/0".
    std::string PointerOf(size_t node) const {
        // Collects the node and its ancestors from the bottom up, then writes them from the top
        // down. The first child of the scene's third object gives "/objects/2/children/0". It is
        // worked out only when needed, for an error or a target.
        std::vector<size_t> chain;
        for (int at = static_cast<int>(node); at >= 0; at = m_Sources[static_cast<size_t>(at)].parent) chain.push_back(static_cast<size_t>(at));
        std::string pointer;
        for (size_t i = chain.size(); i-- > 0;) {
            const bool root = m_Sources[chain[i]].parent < 0;
            // A template's root is the document itself, so it adds nothing, and its second child
            // is just "/children/1".
            if (root && m_Doc.m_Form == ObjectDocument::Form::Template) continue;
            pointer += (root ? "/objects/" : "/children/") + std::to_string(m_Sources[chain[i]].index);
        }
        return pointer;
    }

    // Runs one step of reading a node; an error of this file it throws gets the node's pointer first.
    template <class Step>
    void Located(size_t node, Step&& step) {
        // Reference and Asset are called back from deep inside field reading, and use this to
        // learn which node they belong to.
        m_Reading = node;
        try {
            step();
        } catch (const AssetError& e) {
            if (e.file() != *m_File || e.where().rfind("/", 0) != 0) throw;   // another file's, or a line and column
            // A relative "/" means the object itself. An error at "/layer" in the node
            // "/objects/2" is thrown again at "/objects/2/layer".
            std::string where = PointerOf(node) + (e.where() == "/" ? "" : e.where());
            throw AssetError(e.file(), where.empty() ? "/" : where, e.problem());
        }
    }

    // Stores the target and returns a placeholder for its index. It also raises the flag by which
    // ReadFields learns that the current field holds a reference.
    FieldValue AddTarget(ObjectDocument::Target target) {
        if (target.pointer.empty()) target.pointer = "/";
        m_Doc.m_Targets.push_back(std::move(target));
        m_FieldHasTargets = true;
        return {Placeholder(m_Doc.m_Targets.size() - 1)};
    }

    // Adds one node and queues its children. Components are only checked to be a list; their types
    // and fields wait for the later passes.
    void ReadObject(const JsonReader& r, int parent, int depth, std::vector<Pending>& pending) {
        r.OnlyKeys({"name", "tag", "layer", "active", "components", "children"});
        const int index = static_cast<int>(m_Doc.m_Nodes.size());
        // No other node is added before this function returns, so the reference stays valid
        // throughout.
        ObjectDocument::Node& node = m_Doc.m_Nodes.emplace_back();
        node.parent = parent;
        node.name = r.String("name", "GameObject");
        node.tag = r.String("tag", "Untagged");
        if (auto layer = r.Find("layer")) {
            const int64_t l = layer->Int();
            if (l < 0 || l > 31) layer->Fail("expected a layer from 0 to 31, found " + std::to_string(l));
            node.layer = static_cast<int>(l);
        }
        node.active = r.Bool("active", true);
        if (auto components = r.Find("components")) components->size();   // an array, checked here
        // The parent was read earlier, so its node exists. Children leave the stack in file order,
        // so they are listed in that order too.
        if (parent >= 0) m_Doc.m_Nodes[static_cast<size_t>(parent)].children.push_back(index);
        if (auto children = r.Find("children")) {
            const size_t n = children->size();
            // A root has depth 1. With a limit of 256, an object at depth 256 may have an empty
            // "children" list, but its first child is an error.
            if (n > 0 && depth >= ObjectDocument::maxDepth())
                children->At(0).Fail("objects nest deeper than " + std::to_string(ObjectDocument::maxDepth()) +
                                     " levels, the most a template or scene may have");
            for (size_t i = n; i-- > 0;) pending.push_back({&children->At(i).node(), index, i, depth + 1});
        }
    }

    const ComponentType* ComponentTypeNamed(const JsonReader& r) const {
        const std::string name = r.String();
        const ComponentType* type = ComponentRegistry::Find(name);
        if (!type) r.Fail("unknown component type " + Quote(name) + " (is it registered, and its module installed?)");
        return type;
    }

    // Finds the type of each component entry and checks that it can be used, without reading any
    // fields. The transform goes to `node.transform` and the others to `node.components`, in file
    // order.
    void ReadComponentTypes(size_t index) {
        ObjectDocument::Node& node = m_Doc.m_Nodes[index];
        // An object whose file lists no transform still gets the plain one, so NodeHas can find
        // it.
        node.transform = ComponentRegistry::Find(typeid(Transform));
        const std::optional<JsonReader> list = Reader(index).Find("components");
        if (!list) return;
        bool transformSeen = false;
        for (size_t i = 0; i < list->size(); ++i) {
            const JsonReader entry = list->At(i);
            entry.OnlyKeys({"type", "enabled", "fields"});
            const JsonReader typeReader = entry["type"];
            const ComponentType* type = ComponentTypeNamed(typeReader);
            if (IsTransformType(type)) {
                if (transformSeen) typeReader.Fail("an object has one transform; this is a second one");
                if (entry.Has("enabled")) entry["enabled"].Fail("a transform cannot be disabled");
                transformSeen = true;
                node.transform = type;
                continue;
            }
            if (!type->create) typeReader.Fail("the component type " + Quote(type->name) + " cannot be created (abstract)");
            node.components.push_back({type, entry.Bool("enabled", true), {}});
        }
    }

    void ReadFields(size_t index) {
        ObjectDocument::Node& node = m_Doc.m_Nodes[index];
        const std::optional<JsonReader> list = Reader(index).Find("components");
        if (!list) return;
        // Counts only entries that are not transforms, to match how ReadComponentTypes stored
        // them. For the entries Transform, A, B, the list indexes are 0, 1, 2 but A and B are
        // components 0 and 1.
        size_t component = 0;
        for (size_t i = 0; i < list->size(); ++i) {
            const JsonReader entry = list->At(i);
            const bool isTransform = IsTransformType(ComponentRegistry::Find(entry["type"].String()));
            const ComponentType* type = isTransform ? node.transform : node.components[component].type;
            std::vector<Field>& out = isTransform ? node.transformFields : node.components[component++].fields;
            auto fields = entry.Find("fields");
            if (!fields) continue;
            fields->ForEachMember([&](const std::string& key, const JsonReader& value) {
                const FieldInfo* info = type->FindField(key);
                if (!info) value.Fail("the component " + Quote(type->name) + " has no serialized field " + Quote(key));
                // Cleared for each field, since reading the value may set it through Reference or
                // Asset, also from inside a list.
                m_FieldHasTargets = false;
                FieldValue v = FieldJson::Read(value, *info, this);
                out.push_back({info, std::move(v), m_FieldHasTargets});
            });
        }
    }

    // Follows a path of names separated by slashes and returns the node's index, or -1. Among
    // siblings with the same name the first in file order is found.
    int FindNode(std::string_view path) const {
        const auto& nodes = m_Doc.m_Nodes;
        auto childNamed = [&](int parent, std::string_view name) {
            if (parent < 0) {   // a root of a scene
                for (size_t i = 0; i < nodes.size(); ++i)
                    if (nodes[i].parent < 0 && nodes[i].name == name) return static_cast<int>(i);
                return -1;
            }
            for (int c : nodes[static_cast<size_t>(parent)].children)
                if (nodes[static_cast<size_t>(c)].name == name) return c;
            return -1;
        };
        // A template's search starts inside its root, so "a/b" is child b of the root's child a.
        // In a scene -1 stands for the level above the roots, so there "a" is a root.
        int at = m_Doc.m_Form == ObjectDocument::Form::Template ? 0 : -1;
        if (path.empty()) return at;
        size_t start = 0;
        // The `<=` lets a path that ends in a slash give one last empty segment. "a/" therefore
        // asks for a child of a with an empty name, not for a itself.
        while (start <= path.size()) {
            const size_t slash = path.find('/', start);
            const std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
            at = childNamed(at, segment);
            // Has to stop on a miss: -1 also means the root level, so going on would look up the
            // next segment among a scene's roots.
            if (at < 0 || slash == std::string_view::npos) break;
            start = slash + 1;
        }
        return at;
    }

    // Works on types alone, as no object has been made yet. A base type matches too, so a
    // reference may name the base of the component the object has.
    bool NodeHas(int index, const ComponentType* type) const {
        const ObjectDocument::Node& node = m_Doc.m_Nodes[static_cast<size_t>(index)];
        if (DerivesFrom(node.transform, type)) return true;
        for (const auto& c : node.components)
            if (DerivesFrom(c.type, type)) return true;
        return false;
    }

    ObjectDocument& m_Doc;
    std::shared_ptr<const std::string> m_File;
    std::vector<Source> m_Sources;   // per node, where its object is
    size_t m_Reading = 0;            // the node being read
    bool m_FieldHasTargets = false;
};

namespace {
std::atomic<int> g_MaxDepth{256};
}  // namespace

// Applies to objects read from now on. Documents already read are not measured again, and Build
// does not check depth.
void ObjectDocument::SetMaxDepth(int levels) { g_MaxDepth = levels; }
int ObjectDocument::maxDepth() { return g_MaxDepth; }

std::shared_ptr<const ObjectDocument> ObjectDocument::Read(const JsonReader& r, Form form) {
    std::shared_ptr<ObjectDocument> doc(new ObjectDocument());
    // The file name and form have to be set before the reader is made: its constructor copies the
    // name, and ReadRoot chooses the layout by the form.
    doc->m_File = r.file();
    doc->m_Form = form;
    ObjectDocumentReader(*doc).ReadRoot(r);
    return doc;
}

std::shared_ptr<const ObjectDocument> ObjectDocument::Parse(std::string_view text, std::string file, Form form) {
    return Read(JsonReader::Parse(text, std::move(file)), form);
}

// --- Building --------------------------------------------------------------------------------

namespace {
// One reference of a field value that the build has to fill, and the choices it may take.
struct Slot {
    // Points into the value that `apply` holds, so that value must not be moved or its lists
    // resized while slots are in use.
    FieldValue* value;                                // the element inside the value being set
    std::vector<FieldValue> candidates;               // in order of preference
    size_t chosen = 0;
    size_t target;
};

// Finds the placeholders in a value, going into lists. Ordinary ids and other values are passed
// over and stay as read.
void CollectSlots(FieldValue& v, std::vector<Slot>& slots) {
    if (v.Is<ObjectId>() && IsPlaceholder(v.As<ObjectId>())) {
        slots.push_back({&v, {}, 0, TargetOf(v.As<ObjectId>())});
    } else if (v.Is<FieldList>()) {
        for (auto& e : std::get<FieldList>(v.value)) CollectSlots(e, slots);
    }
}

// Compares two references by id or by asset pointer. Values of different kinds, or of other kinds
// than these two, count as different, so the caller takes them as not kept.
bool Same(const FieldValue& a, const FieldValue& b) {
    if (a.Is<ObjectId>() && b.Is<ObjectId>()) return a.As<ObjectId>() == b.As<ObjectId>();
    if (a.Is<std::shared_ptr<Object>>() && b.Is<std::shared_ptr<Object>>()) return a.As<std::shared_ptr<Object>>() == b.As<std::shared_ptr<Object>>();
    return false;
}

// The element of `readBack` at the place `slot` has in `written` (lists of one level).
const FieldValue* Counterpart(const FieldValue& written, const FieldValue& readBack, const FieldValue* slot) {
    // The slot is the whole value, so its counterpart is the whole value read back.
    if (&written == slot) return &readBack;
    if (!written.Is<FieldList>() || !readBack.Is<FieldList>()) return nullptr;
    const auto& w = written.As<FieldList>();
    const auto& r = readBack.As<FieldList>();
    for (size_t i = 0; i < w.size() && i < r.size(); ++i)
        if (&w[i] == slot) return &r[i];
    // Also reached when the field returned a shorter list. The caller treats null as a candidate
    // the field did not keep.
    return nullptr;
}
}  // namespace

// Makes every object first, then sets fields, then wakes the roots, so that a field may refer to
// an object later in the file and no root is activated here with fields half set. Returns the
// roots that are still alive at the end.
std::vector<GameObject*> ObjectDocument::Build(Scene* scene) const {
    std::vector<GameObject*> made(m_Nodes.size(), nullptr);
    std::vector<std::vector<Component*>> components(m_Nodes.size());
    std::vector<GameObject*> roots;

    // Lists what a target may resolve to, best first: its assets, or the object's id followed by
    // its components' ids, or just the matching components if the file named one. An external
    // template that has since been destroyed gives an empty list.
    auto candidatesFor = [&](const Target& t) {
        std::vector<FieldValue> out;
        if (!t.assets.empty()) {
            for (const auto& a : t.assets) out.push_back({a});
            return out;
        }
        GameObject* go = t.node >= 0 ? made[static_cast<size_t>(t.node)] : t.external.Get();
        if (!go) return out;
        if (!t.component) out.push_back({go->id()});
        for (const auto& c : go->components())
            if (!t.component || DerivesFrom(ComponentRegistry::Of(*c), t.component)) out.push_back({c->id()});
        return out;
    };

    // Sets the field, choosing for each reference the first candidate the field keeps.
    auto apply = [&](Component& target, const Field& field) {
        if (!field.hasTargets) {
            field.info->set(target, field.value);
            return;
        }
        // A copy, because the placeholders are overwritten below and the document must keep its
        // own for the next build.
        FieldValue value = field.value;
        std::vector<Slot> slots;
        CollectSlots(value, slots);
        for (Slot& s : slots) {
            s.candidates = candidatesFor(m_Targets[s.target]);
            if (s.candidates.empty()) throw AssetError(m_File, m_Targets[s.target].pointer, m_Targets[s.target].named + " is gone");
            *s.value = s.candidates[0];
        }
        // The field itself decides what it accepts: set it, read it back, and move each reference
        // that did not survive to its next candidate. For an object with a Transform and a Light,
        // a field that keeps only Light ids refuses the object, then the Transform, and settles in
        // the third round. Each round either settles, throws or uses up a candidate, so the loop
        // ends.
        for (;;) {
            field.info->set(target, value);
            const FieldValue back = field.info->get(target);
            bool settled = true;
            for (Slot& s : slots) {
                const FieldValue* got = Counterpart(value, back, s.value);
                if (got && Same(*got, *s.value)) continue;
                // The other slots are still checked in this round, so several references in a list
                // can advance together.
                settled = false;
                if (++s.chosen >= s.candidates.size()) {
                    const Target& t = m_Targets[s.target];
                    throw AssetError(m_File, t.pointer, "the field " + Quote(field.info->name) + " cannot hold " + t.named +
                                                            (t.component || !t.assets.empty() ? "" : " or any of its components"));
                }
                *s.value = s.candidates[s.chosen];
            }
            if (settled) return;
        }
    };

    try {
        for (size_t i = 0; i < m_Nodes.size(); ++i) {
            const Node& n = m_Nodes[i];
            GameObject* go = GameObject::Create(n.name);
            // Nodes are stored with parents before children, so `made` already holds the parent
            // when a child looks it up below.
            made[i] = go;
            if (n.parent < 0) {
                // Roots stay inactive until all fields are set. Their "active" value from the file
                // is applied at the very end, while children get theirs at once.
                go->SetActive(false);
                roots.push_back(go);
            } else {
                go->transform()->SetParent(made[static_cast<size_t>(n.parent)]->transform(), false);
            }
            // The object's plain transform is already there, as SetParent relies on it, so only
            // another transform type has to be created.
            if (n.transform && n.transform->type != typeid(Transform)) go->AddComponent(n.transform->create());
            if (n.parent >= 0) go->SetActive(n.active);
            go->SetTag(n.tag);
            go->SetLayer(n.layer);
            for (const ComponentEntry& c : n.components) {
                Component* component = go->AddComponent(c.type->create());
                if (!c.enabled) component->SetEnabled(false);
                // Kept in the order of `n.components`, so the field pass below can pair them by
                // index.
                components[i].push_back(component);
            }
        }
        for (size_t i = 0; i < m_Nodes.size(); ++i) {
            const Node& n = m_Nodes[i];
            // The transform is fetched from the object here, not remembered from creation, so a
            // transform type added above is the one that gets the fields.
            for (const Field& f : n.transformFields) apply(*made[i]->transform(), f);
            for (size_t c = 0; c < n.components.size(); ++c)
                for (const Field& f : n.components[c].fields) apply(*components[i][c], f);
        }
    } catch (...) {
        // `roots` holds those made before the failure, even if it came halfway through creation.
        // The error then goes on to the caller.
        for (GameObject* root : roots) Object::DestroyImmediate(root);
        throw;
    }

    // Waking a root may run code that changes the others; hold them by Ref from here on.
    std::vector<Ref<GameObject>> held(roots.begin(), roots.end());
    size_t root = 0;
    for (size_t i = 0; i < m_Nodes.size(); ++i) {
        if (m_Nodes[i].parent >= 0) continue;
        // `held` lists the roots in node order, so a running count pairs them. It advances even
        // for a root that is gone, or the following ones would get the wrong "active" value.
        GameObject* go = held[root++].Get();
        // Waking an earlier root may have destroyed this one.
        if (!go) continue;
        // Moved before it is activated, so code that runs on waking finds the object in its scene.
        if (scene && go->scene() != scene) SceneManager::MoveToScene(go, scene);
        go->SetActive(m_Nodes[i].active);
    }
    // Roots destroyed while waking are left out, so the result can be shorter than rootCount().
    std::erase_if(held, [](const Ref<GameObject>& r) { return !r; });
    roots.assign(held.size(), nullptr);
    for (size_t i = 0; i < held.size(); ++i) roots[i] = held[i].Get();
    return roots;
}

}  // namespace Engine
