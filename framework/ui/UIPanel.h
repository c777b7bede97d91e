// The base of every framework panel: a plain object wrapping one UI scene object with a life cycle
// (init, enabled, disabled, per-frame update, destroy) and lookups of child objects, child panels
// and components by child path ("a/b"). Child panels hear the life-cycle calls through their
// parent. Subclasses have a constructor without arguments: panels are made from a class chosen at
// run time (`PanelFactory`). Main thread only.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeName.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <typeinfo>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

class UIPanel;
class UIDynamicPanel;

// Makes a panel of one class; UIPanel::Of<T>() gives the factory of T.
using PanelFactory = std::function<std::unique_ptr<UIPanel>()>;

class UIPanel {
public:
    static constexpr std::string_view LOG_GET = "{0} can't get {1} component:{2}.";

    template <class T>
    static PanelFactory Of() {
        static_assert(std::is_base_of_v<UIPanel, T>, "a panel class derives from UIPanel");
        return [] { return std::unique_ptr<UIPanel>(new T()); };
    }

    virtual ~UIPanel() = default;
    UIPanel(const UIPanel&) = delete;
    UIPanel& operator=(const UIPanel&) = delete;

    // --- What it wraps ------------------------------------------------------------------------
    Engine::GameObject* gameObject() const { return m_GameObject.Get(); }
    const std::string& bundleName() const { return m_BundleName; }
    Engine::RectTransform* transform() const;               // nullptr when the object has none
    std::string name() const;
    void SetName(std::string name);
    int panelCount() const { return static_cast<int>(m_PanelList.size()); }

    // --- Life cycle -----------------------------------------------------------------------------
    virtual bool enabled() const;                            // the object's own active flag
    virtual void SetEnabled(bool value);                     // sets it, then OnEnabled / OnDisabled (always)
    void Init(std::string bundleName, Engine::GameObject* gameObject);   // sets both, then OnInit
    virtual void OnInit() {}
    virtual void OnEnabled();                                // child panels that are enabled
    virtual void OnDisabled();                               // every child panel
    virtual void OnUpdate();                                 // child panels that are enabled
    virtual void OnDestroy();                                // every child panel, then the list empties

    // --- Children -------------------------------------------------------------------------------
    std::vector<UIPanel*> GetAllPanel() const { return m_PanelList; }
    Engine::Transform* GetChild(std::string_view childName = {}) const;   // empty: the own transform
    UIPanel* GetPanel(const PanelFactory& type, std::string_view childName = {},
                      std::optional<std::string> bundleName = std::nullopt);
    template <class T>
    T* GetPanel(std::string_view childName = {}, std::optional<std::string> bundleName = std::nullopt) {
        return static_cast<T*>(GetPanel(Of<T>(), childName, std::move(bundleName)));
    }
    UIDynamicPanel* GetDynamicPanel(const PanelFactory& type, const std::string& bundleName,
                                    std::string_view childName = {}, bool isAssetBundle = true);
    template <class T>
    UIDynamicPanel* GetDynamicPanel(const std::string& bundleName, std::string_view childName = {}, bool isAssetBundle = true) {
        return GetDynamicPanel(Of<T>(), bundleName, childName, isAssetBundle);
    }

    // --- Components on a child ------------------------------------------------------------------
    template <class C> C* GetComponent(std::string_view childName = {}) const {
        return Found<C>(childName, [](Engine::GameObject& g) { return g.GetComponent<C>(); });
    }
    template <class C> C* GetComponentInChildren(std::string_view childName = {}) const {
        return Found<C>(childName, [](Engine::GameObject& g) { return g.GetComponentInChildren<C>(true); });
    }
    template <class C> C* GetComponentInParent(std::string_view childName = {}) const {
        return Found<C>(childName, [](Engine::GameObject& g) { return g.GetComponentInParent<C>(false); });
    }
    template <class C> std::optional<std::vector<C*>> GetComponents(std::string_view childName = {}) const {
        return Array(childName, [](Engine::GameObject& g) { return g.GetComponents<C>(); });
    }
    template <class C> std::optional<std::vector<C*>> GetComponentsInChildren(std::string_view childName = {}) const {
        return Array(childName, [](Engine::GameObject& g) { return g.GetComponentsInChildren<C>(true); });
    }
    template <class C> std::optional<std::vector<C*>> GetComponentsInParent(std::string_view childName = {}) const {
        return Array(childName, [](Engine::GameObject& g) {
            std::vector<C*> all;
            for (Engine::Transform* t = g.transform(); t; t = t->parent()) {
                std::vector<C*> here = t->gameObject()->GetComponents<C>();
                all.insert(all.end(), here.begin(), here.end());
            }
            return all;
        });
    }

    // A panel template by bundle name: the asset of an asset bundle (kept alive in `keep`) or a
    // resource-folder template. Null when it cannot be loaded (the loader reports why).
    static Engine::GameObject* LoadTemplate(const std::string& bundleName, bool isAssetBundle, std::shared_ptr<Engine::Object>& keep);

protected:
    UIPanel() = default;

private:
    friend class UISystem;
    friend class UIDynamicPanel;
    void Report(std::string_view kind, std::string_view childName) const;
    UIPanel* Adopt(std::unique_ptr<UIPanel> panel);          // appended to the child list, owned here
    // The component `find` gets on the child, reported when missing (a missing child is reported
    // by GetChild, once).
    template <class C, class F> C* Found(std::string_view childName, F&& find) const {
        Engine::Transform* child = GetChild(childName);
        if (!child) return nullptr;
        C* component = find(*child->gameObject());
        if (!component) Report(Short<C>(), childName);
        return component;
    }
    template <class F> auto Array(std::string_view childName, F&& find) const -> std::optional<decltype(find(std::declval<Engine::GameObject&>()))> {
        Engine::Transform* child = GetChild(childName);
        if (!child) return std::nullopt;
        return find(*child->gameObject());
    }
    template <class C> static std::string_view Short() {
        static const std::string name = Engine::ShortTypeName(typeid(C));
        return name;
    }

    Engine::Ref<Engine::GameObject> m_GameObject;
    std::string m_BundleName;

protected:
    std::vector<UIPanel*> m_PanelList;                       // child panels in the order added
    std::vector<std::unique_ptr<UIPanel>> m_Owned;           // those made here (not a pool's)
};

}  // namespace Framework
