// What a template or scene file describes: a checked tree of objects with their components and
// serialized fields. Reading checks everything (shapes, component types, field names, reference
// paths, assets); building makes the objects. A file that does not check out creates nothing.
//
//   object:   {"name": "cubePanel", "tag": "cubePanel", "layer": 0, "active": true,
//              "components": [{"type": "Transform", "fields": {"localPosition": [0, 1, 0]}},
//                             {"type": "Spinner", "enabled": true, "fields": {"target": {"ref": "arm"}}}],
//              "children": [ ...objects... ]}
//   template: one object              scene: {"objects": [ ...objects... ]}
//
// Every member is optional; the transform entry may be a Transform subclass (RectTransform).
// References name objects by path: in a template from its root ("" is the root, "a/b" the child b of
// its child a), in a scene from a root object ("Canvas/hud"); the first of equal names wins.
// {"ref": path, "component": "Type"} names a component of that object; without "component" the
// field takes the object or its first component the field accepts. {"asset": "path"} names a
// resource: a template for object references, any other asset for asset fields.
#pragma once

#include "platform/assets/JsonReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Scene;

class ObjectDocument {
public:
    enum class Form { Template, Scene };

    // --- Reading (throws AssetError) ----------------------------------------------------------
    // Memory and time linear in the file's size; objects may nest maxDepth() levels (a root is one).
    static std::shared_ptr<const ObjectDocument> Read(const JsonReader& document, Form form);
    static std::shared_ptr<const ObjectDocument> Parse(std::string_view text, std::string file, Form form);
    static void SetMaxDepth(int levels);   // default 256; any thread
    static int maxDepth();

    // --- Building --------------------------------------------------------------------------
    // Makes the root objects in `scene` (the active scene if null). Roots are built inactive and take
    // their own active flag only once every object, component and field is in place, so Awake sees
    // the whole tree. Throws AssetError if a field refuses what the file gives it; nothing is left.
    std::vector<GameObject*> Build(Scene* scene = nullptr) const;

    // --- Facts -----------------------------------------------------------------------------
    const std::string& file() const { return m_File; }
    Form form() const { return m_Form; }
    size_t objectCount() const;
    size_t rootCount() const;

    struct Node;
    struct Target;
    ~ObjectDocument();

private:
    friend class ObjectDocumentReader;
    ObjectDocument();
    std::string m_File;
    Form m_Form = Form::Template;
    std::vector<Node> m_Nodes;       // depth first: a parent comes before its children
    std::vector<Target> m_Targets;   // what each placeholder reference in a field value names
};

}  // namespace Engine
