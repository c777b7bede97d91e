// Assets by path in the resource folder (Application::dataPath() + "/resources"), named without
// their extension: "cubePanel" is resources/cubePanel.json, "Sounds/good" resources/Sounds/good.wav.
// Each file is read once and cached until UnloadAll (or the world is reset).
//
//   GameObject* panel = Resources::Load<GameObject>("cubePanel");      // a template, asleep
//   GameObject* copy = Instantiate(panel, parent);
//   std::shared_ptr<AudioClip> clip = Resources::Load<AudioClip>("Sounds/good");
//
// File kinds: .json templates (ObjectDocument.h), .asset typed data assets (DataAsset.h), .txt
// .bytes .csv .xml text assets, textures, .mat materials, .mesh meshes and "Builtin/..." meshes
// (RenderAssets.h), and what modules add with AddLoader (.wav .ogg clips, .controller and .anim
// animation). A missing asset loads as empty with
// no message; a malformed one loads as empty with one error line naming the file, the place in it
// and what was expected there.
#pragma once

#include "platform/assets/AssetLoader.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/GameObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

// A loaded template: its root object lives, asleep, in SceneManager::templateStore().
class TemplateAsset : public Object {
public:
    explicit TemplateAsset(GameObject* root);
    ~TemplateAsset() override;            // the stored objects go with it
    GameObject* root() const { return m_Root.Get(); }

private:
    Ref<GameObject> m_Root;
};

class ResourceRequest;
struct Module;

class Resources {
public:
    // --- Loading ---------------------------------------------------------------------------
    // T = GameObject: a template's root; T = a component type: that component of a template's
    // root; any other T: an asset of that class (shared). Null or empty when there is none.
    template <class T> static auto Load(std::string_view path);
    static std::shared_ptr<Object> LoadAny(std::string_view path);    // the first kind found, templates included
    static std::vector<std::shared_ptr<Object>> LoadAll(std::string_view path);   // every kind at the path
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);     // done next frame

    // --- Cache -----------------------------------------------------------------------------
    static void UnloadAll();                                 // forgets every asset, destroys stored templates
    static std::string PathOf(const Object* asset);          // its resource path; "" if not loaded from here
    static std::string folder();                             // the resource folder now

    // --- Kinds -----------------------------------------------------------------------------
    static void AddLoader(AssetLoader loader);               // a kind with the same name is replaced
    static const AssetLoader* LoaderFor(std::string_view extension);   // ".wav"; null if none (asset bundles)

private:
    static GameObject* LoadTemplateRoot(std::string_view path);
};

// A LoadAsync in flight; `Get<T>()` reads the asset as Load<T> would, once isDone().
class ResourceRequest : public AsyncOperation {
public:
    std::shared_ptr<Object> asset;       // as LoadAny: a TemplateAsset for templates
    template <class T> auto Get() const;
};

// ---------------------------------------------------------------------------------------------

template <class T>
auto Resources::Load(std::string_view path) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return LoadTemplateRoot(path);
    } else if constexpr (std::is_base_of_v<Component, T>) {
        GameObject* root = LoadTemplateRoot(path);
        return root ? root->template GetComponent<T>() : static_cast<T*>(nullptr);
    } else {
        for (const auto& asset : LoadAll(path))
            if (auto typed = std::dynamic_pointer_cast<T>(asset)) return typed;
        return std::shared_ptr<T>();
    }
}

template <class T>
auto ResourceRequest::Get() const {
    if constexpr (std::is_same_v<T, GameObject>) {
        auto* t = dynamic_cast<TemplateAsset*>(asset.get());
        return t ? t->root() : static_cast<GameObject*>(nullptr);
    } else if constexpr (std::is_base_of_v<Component, T>) {
        auto* t = dynamic_cast<TemplateAsset*>(asset.get());
        return t && t->root() ? t->root()->template GetComponent<T>() : static_cast<T*>(nullptr);
    } else {
        return std::dynamic_pointer_cast<T>(asset);
    }
}

// Empties the cache with the world and completes asynchronous loads (platform/host/Engine.h).
const Module& AssetsModule();

}  // namespace Engine
