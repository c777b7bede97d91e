/*
 * Ties panel logic to game objects and passes enabling, updates and destruction down a tree of
 * child panels. A child is looked up by name, given its object through Init, and then listed under
 * its parent, whose calls reach it through that list. Fixed children are also owned by the parent,
 * while the sub-panels of a dynamic panel belong to its pool and are listed only while in use. The
 * list therefore holds plain pointers and has to be kept in step with both owners.
 */
#include "framework/ui/UIPanel.h"

#include "framework/content/AssetSystem.h"
#include "framework/ui/UIDynamicPanel.h"
#include "platform/assets/Resources.h"
#include "platform/core/Format.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"

namespace Framework {

using namespace Engine;

RectTransform* UIPanel::transform() const {
    GameObject* go = gameObject();
    return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
}

std::string UIPanel::name() const { return gameObject() ? gameObject()->name() : std::string(); }
void UIPanel::SetName(std::string name) {
    if (GameObject* go = gameObject()) go->SetName(std::move(name));
}

// Reads the object's own active flag, so a panel under a hidden parent can still count as enabled.
bool UIPanel::enabled() const { return gameObject() && gameObject()->activeSelf(); }

// The notification follows every call, even when the value is unchanged or the game object is
// gone.
void UIPanel::SetEnabled(bool value) {
    if (GameObject* go = gameObject()) go->SetActive(value);
    if (value) OnEnabled();
    else OnDisabled();
}

void UIPanel::Init(std::string bundleName, GameObject* gameObject) {
    m_BundleName = std::move(bundleName);
    m_GameObject = gameObject;
    OnInit();
}

// Children are walked by index: a call may add to the list.
void UIPanel::OnEnabled() {
    for (size_t i = 0; i < m_PanelList.size(); ++i)
        if (m_PanelList[i]->enabled()) m_PanelList[i]->OnEnabled();
}

// Unlike OnEnabled, this also reaches children that are already hidden, so an override must cope
// with being told twice.
void UIPanel::OnDisabled() {
    for (size_t i = 0; i < m_PanelList.size(); ++i) m_PanelList[i]->OnDisabled();
}

void UIPanel::OnUpdate() {
    for (size_t i = 0; i < m_PanelList.size(); ++i)
        if (m_PanelList[i]->enabled()) m_PanelList[i]->OnUpdate();
}

// Clearing the list makes a second call find no children. The owned panel objects stay in m_Owned,
// so pointers handed out by GetPanel are not deleted here.
void UIPanel::OnDestroy() {
    for (size_t i = 0; i < m_PanelList.size(); ++i) m_PanelList[i]->OnDestroy();
    m_PanelList.clear();
}

void UIPanel::Report(std::string_view kind, std::string_view childName) const {
    Debug::LogError(Engine::Format(LOG_GET, name(), kind, childName));
}

Transform* UIPanel::GetChild(std::string_view childName) const {
    Transform* own = gameObject() ? gameObject()->transform() : nullptr;
    // An empty name means the panel itself, and then needs a RectTransform: an object with a plain
    // Transform is reported as not found.
    Transform* found = childName.empty() ? static_cast<Transform*>(transform()) : (own ? own->Find(childName) : nullptr);
    if (!found) Report("child", childName);
    return found;
}

UIPanel* UIPanel::Adopt(std::unique_ptr<UIPanel> panel) {
    UIPanel* raw = panel.get();
    m_Owned.push_back(std::move(panel));
    m_PanelList.push_back(raw);
    return raw;
}

// Each call makes a new panel, even for a child that already has one. Without bundleName the
// child's name is used, while an empty string passed explicitly is kept. OnInit runs before the
// parent lists the panel.
UIPanel* UIPanel::GetPanel(const PanelFactory& type, std::string_view childName, std::optional<std::string> bundleName) {
    Transform* child = GetChild(childName);
    if (!child) return nullptr;
    std::unique_ptr<UIPanel> panel = type();
    panel->Init(bundleName ? std::move(*bundleName) : std::string(childName), child->gameObject());
    return Adopt(std::move(panel));
}

// keep is filled only for a bundle; the caller must hold on to it for as long as the template is
// copied.
GameObject* UIPanel::LoadTemplate(const std::string& bundleName, bool isAssetBundle, std::shared_ptr<Object>& keep) {
    if (!isAssetBundle) return Resources::Load<GameObject>(bundleName);
    keep = AssetSystem::Load(bundleName, AssetSystem::AssetNameOf(bundleName));
    return TemplateRoot(keep);
}

UIDynamicPanel* UIPanel::GetDynamicPanel(const PanelFactory& type, const std::string& bundleName, std::string_view childName,
                                         bool isAssetBundle) {
    Transform* child = GetChild(childName);
    if (!child) return nullptr;
    std::shared_ptr<Object> asset;
    GameObject* panelTemplate = LoadTemplate(bundleName, isAssetBundle, asset);
    if (!panelTemplate) {   // reported by the loader; a panel that can make nothing is no use
        Report("template", bundleName);
        return nullptr;
    }
    auto panel = std::make_unique<UIDynamicPanel>(type, panelTemplate, std::move(asset));
    UIDynamicPanel* raw = panel.get();
    raw->Init(bundleName, child->gameObject());
    Adopt(std::move(panel));
    return raw;
}

// --- UIDynamicPanel -------------------------------------------------------------------------------

UIDynamicPanel::UIDynamicPanel(PanelFactory type, GameObject* panelTemplate, std::shared_ptr<Object> keepAlive)
    : m_PanelType(std::move(type)),
      m_PanelTemplate(panelTemplate),
      m_TemplateAsset(std::move(keepAlive)),
      m_PanelPool(ObjectPool<UIPanel>::Construct(this, &UIDynamicPanel::Construct),
                  ObjectPool<UIPanel>::Callback(this, &UIDynamicPanel::Destroy),
                  ObjectPool<UIPanel>::Callback([](UIPanel* p) { p->SetEnabled(true); }),
                  ObjectPool<UIPanel>::Callback([](UIPanel* p) { p->SetEnabled(false); })) {}

// The pool's callbacks point at this panel, so its sub-panels are destroyed here, while the
// members are still intact.
UIDynamicPanel::~UIDynamicPanel() { m_PanelPool.Clear(true); }

UIPanel* UIDynamicPanel::Construct() {
    GameObject* original = m_PanelTemplate.Get();
    if (!original) return nullptr;
    GameObject* copy = Instantiate(original);
    copy->SetName(original->name());
    // Hidden before it is parented and initialised, so the copy stays out of sight until the pool
    // shows it.
    copy->SetActive(false);
    if (Transform* parent = gameObject() ? gameObject()->transform() : nullptr) copy->transform()->SetParent(parent, false);
    std::unique_ptr<UIPanel> panel = m_PanelType();
    panel->Init(bundleName(), copy);
    return panel.release();   // the pool holds it until its destroy callback
}

void UIDynamicPanel::Destroy(UIPanel* panel) {
    // Takes back the ownership given up by release in Construct. The panel is deleted at the end
    // of the scope, after OnDestroy and the last use of its game object.
    std::unique_ptr<UIPanel> owned(panel);
    panel->OnDestroy();
    if (GameObject* go = panel->gameObject()) Object::Destroy(go);
}

UIPanel* UIDynamicPanel::Add() {
    UIPanel* panel = m_PanelPool.Get();
    // A template that no longer exists gives no panel, and the walks over the list do not check
    // for null. A reused panel goes to the end like a new one.
    if (panel) m_PanelList.push_back(panel);
    return panel;
}

void UIDynamicPanel::Remove(UIPanel* panel) {
    m_PanelPool.Remove(panel);
    std::erase(m_PanelList, panel);
}

void UIDynamicPanel::Clear() {
    m_PanelPool.Clear(true);
    // These pointers lead to panels the pool has just deleted, so none may stay for the next walk.
    m_PanelList.clear();
}

void UIDynamicPanel::OnDestroy() {
    UIPanel::OnDestroy();
    Clear();
}

}  // namespace Framework
