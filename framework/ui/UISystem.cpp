/*
 * Keeps one panel per bundle name and converts between screen, UI and world coordinates. Open and
 * OpenAsync first look for a loaded panel; otherwise a template is loaded, and MakePanel copies it
 * under this object, initialises the panel and records it in m_PanelMap, which owns it, and
 * m_PanelList, which Update walks. Asynchronous requests for one name share an entry in
 * m_AsyncCallbackMap until Complete removes it and calls the callbacks. Init has to run before the
 * canvas and camera can be used.
 */
#include "framework/ui/UISystem.h"

#include "framework/content/AssetSystem.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Format.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <utility>

namespace Framework {

using namespace Engine;

namespace {
// Read anew on each call, so the conversions follow a change of screen size.
Vector2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }
}  // namespace

// --- Set-up ----------------------------------------------------------------------------------------
void UISystem::Init(RenderMode renderMode, Camera* camera, CanvasScaler::ScaleMode scaleMode, Vector2 resolution) {
    // The canvas and its companions are looked up on the singleton's own object. A missing canvas
    // or scaler just has its settings skipped.
    GameObject* go = instance()->gameObject();
    s_Canvas = go->GetComponent<Canvas>();
    s_CanvasScaler = go->GetComponent<CanvasScaler>();
    s_GraphicRaycaster = go->GetComponent<GraphicRaycaster>();
    s_EventSystem = go->GetComponent<EventSystem>();
    if (Canvas* c = canvas()) {
        c->SetPlaneDistance(0.f);
        c->SetRenderMode(renderMode);
        c->SetWorldCamera(camera);
    }
    if (CanvasScaler* scaler = canvasScaler()) {
        scaler->SetUiScaleMode(scaleMode);
        scaler->SetReferenceResolution(resolution);
    }
}

// --- Sizes and scales --------------------------------------------------------------------------------
Camera* UISystem::camera() { return canvas() ? canvas()->worldCamera() : nullptr; }

Vector2 UISystem::canvasSize() {
    auto* rect = dynamic_cast<RectTransform*>(instance()->transform());
    return rect ? rect->rect().size() : Vector2(0.f);
}

// UI units per pixel: a 540 x 960 canvas on a 1080 x 1920 screen gives 0.5 on both axes, and
// uiToScreenScale gives 2.
Vector2 UISystem::screenToUIScale() { return canvasSize() / ScreenSize(); }
Vector2 UISystem::uiToScreenScale() { return ScreenSize() / canvasSize(); }
// The canvas's local scale is the size of a UI unit in the world, so a scale of 0.01 gives 100 UI
// units per world unit. Without a canvas the scale counts as 1.
Vector2 UISystem::worldToUIScale() {
    const Vector3 s = canvas() ? canvas()->transform()->localScale() : Vector3(1.f);
    return {1.f / s.x, 1.f / s.y};
}
Vector2 UISystem::uiToWorldScale() {
    const Vector3 s = canvas() ? canvas()->transform()->localScale() : Vector3(1.f);
    return {s.x, s.y};
}
// Goes through UI units: 100 UI units per world unit times 2 pixels per UI unit makes 200 pixels
// per world unit.
Vector2 UISystem::worldToScreenScale() { return worldToUIScale() * uiToScreenScale(); }
Vector2 UISystem::screenToWorldScale() { return screenToUIScale() * uiToWorldScale(); }

// --- Points ----------------------------------------------------------------------------------------
Vector2 UISystem::ScreenToUIPoint(Vector2 position) {
    // Moves the origin from the corner to the centre. With a 1080 x 1920 screen and a 540 x 960
    // canvas, pixel (1080, 0) becomes (270, -480).
    const Vector2 size = canvasSize(), screen = ScreenSize();
    return {(position.x / screen.x - 0.5f) * size.x, (position.y / screen.y - 0.5f) * size.y};
}

Vector2 UISystem::UIToScreenPoint(Vector2 position) {
    const Vector2 size = canvasSize(), screen = ScreenSize();
    return {(position.x / size.x + 0.5f) * screen.x, (position.y / size.y + 0.5f) * screen.y};
}

Vector3 UISystem::WorldToScreenPoint(Vector3 position) {
    // Without a camera the result is the zero point, which a caller can't tell from a real one.
    Camera* c = camera();
    return c ? c->WorldToScreenPoint(position) : Vector3(0.f);
}

Vector3 UISystem::ScreenToWorldPoint(Vector3 position) {
    Camera* c = camera();
    return c ? c->ScreenToWorldPoint(position) : Vector3(0.f);
}

Vector2 UISystem::WorldToUIPoint(Vector3 position) {
    const Vector3 screen = WorldToScreenPoint(position);
    return ScreenToUIPoint({screen.x, screen.y});
}

Vector3 UISystem::UIToWorldPoint(Vector2 position) {
    const Vector2 screen = UIToScreenPoint(position);
    return ScreenToWorldPoint({screen.x, screen.y, 0.f});
}

// --- Panels ------------------------------------------------------------------------------------------
UIPanel* UISystem::MakePanel(const std::string& bundleName, const PanelFactory& type, GameObject* panelTemplate) {
    GameObject* go = Instantiate(panelTemplate);
    go->SetName(panelTemplate->name());
    go->transform()->SetParent(transform(), false);
    std::unique_ptr<UIPanel> panel = type();
    UIPanel* raw = panel.get();
    // OnInit runs in here, with the object already under the UI root but the panel not yet
    // recorded, so Get doesn't find it by this name during OnInit.
    raw->Init(bundleName, go);
    m_PanelMap[bundleName] = std::move(panel);
    m_PanelList.push_back(raw);
    return raw;
}

UIPanel* UISystem::Open(const std::string& bundleName, const PanelFactory& type, bool isAssetBundle) {
    UISystem* self = instance();
    // A loaded panel is reused even if it was closed; type and isAssetBundle then play no part.
    UIPanel* panel = Get(bundleName);
    if (!panel) {
        std::shared_ptr<Object> asset;   // keeps a bundle's template alive while it is copied
        GameObject* panelTemplate = UIPanel::LoadTemplate(bundleName, isAssetBundle, asset);
        if (!panelTemplate) {
            Debug::LogError(Engine::Format(LOG_OPEN, bundleName));
            return nullptr;
        }
        panel = self->MakePanel(bundleName, type, panelTemplate);
    }
    // Also runs for a panel that is already enabled, so its OnEnabled is called again.
    panel->SetEnabled(true);
    return panel;
}

void UISystem::OpenAsync(const std::string& bundleName, const PanelFactory& type, OpenCallback openCallback, bool isAssetBundle) {
    UISystem* self = instance();
    if (UIPanel* panel = Get(bundleName)) {
        // Here the callback comes before the panel is enabled; after a load, Complete enables it
        // first.
        if (openCallback) openCallback(panel);
        panel->SetEnabled(true);
        return;
    }
    // Joins the load under way, which goes on with the type of the first request.
    if (auto under = self->m_AsyncCallbackMap.find(bundleName); under != self->m_AsyncCallbackMap.end()) {
        std::vector<OpenCallback>& chain = under->second;   // the same callback at most once, at the end
        if (openCallback) {
            // With A and B waiting, adding A again gives the order B, A.
            std::erase(chain, openCallback);
            chain.push_back(std::move(openCallback));
        }
        return;
    }
    // The entry is made even without a callback, because its presence marks the load as under way
    // for loading() and for later requests. It has to exist before the load starts, as Complete
    // looks it up.
    std::vector<OpenCallback>& chain = self->m_AsyncCallbackMap[bundleName];
    if (openCallback) chain.push_back(std::move(openCallback));
    if (isAssetBundle) {
        AssetSystem::LoadAsync(
            AssetSystem::LoadCallback([](const std::any& result, const std::any& arg) {
                if (!hasInstance()) return;   // the UI root went while the bundle loaded
                // The cast must name the exact type of the pair passed as the last argument below,
                // or std::any_cast throws.
                const auto& [name, panelType] = std::any_cast<const std::pair<std::string, PanelFactory>&>(arg);
                // The pointer form of any_cast gives null instead of throwing when the result
                // holds no such asset.
                const auto* asset = std::any_cast<std::shared_ptr<Object>>(&result);
                const std::shared_ptr<Object> keep = asset ? *asset : nullptr;
                instance()->Complete(name, panelType, TemplateRoot(keep));
            }),
            bundleName, AssetSystem::AssetNameOf(bundleName), AssetType::Of<GameObject>(),
            std::make_pair(bundleName, type));
    } else {
        self->StartCoroutine(self->LoadFromResources(bundleName, type));
    }
}

// The parameters are taken by value because the coroutine lives on after OpenAsync has returned
// and its references may be gone.
Coroutine UISystem::LoadFromResources(std::string bundleName, PanelFactory type) {
    std::shared_ptr<ResourceRequest> request = Resources::LoadAsync(bundleName);
    co_await WaitFor(request);
    // Holds the asset until Complete has copied the template.
    const std::shared_ptr<Object> keep = request->asset;
    Complete(bundleName, type, request->Get<GameObject>());
}

// Both ways of loading end here. On failure the callbacks get null and the entry is still removed,
// so a later request can try again.
void UISystem::Complete(const std::string& bundleName, const PanelFactory& type, GameObject* panelTemplate) {
    UIPanel* panel = nullptr;
    if (panelTemplate) {
        panel = MakePanel(bundleName, type, panelTemplate);
        panel->SetEnabled(true);
    } else {
        Debug::LogError(Engine::Format(LOG_OPEN, bundleName));
    }
    // The entry goes first: a callback may open the name again, which then loads anew.
    std::vector<OpenCallback> chain;
    if (auto under = m_AsyncCallbackMap.find(bundleName); under != m_AsyncCallbackMap.end()) {
        chain = std::move(under->second);
        m_AsyncCallbackMap.erase(under);
    }
    for (OpenCallback& callback : chain) callback(panel);
}

// A result says that the panel is loaded, not that it is open: one closed without destroy is still
// found.
UIPanel* UISystem::Get(const std::string& bundleName) {
    UISystem* self = instance();
    const auto found = self->m_PanelMap.find(bundleName);
    return found == self->m_PanelMap.end() ? nullptr : found->second.get();
}

bool UISystem::loading(const std::string& bundleName) { return instance()->m_AsyncCallbackMap.contains(bundleName); }

void UISystem::Close(const std::string& bundleName, bool destroy) {
    UISystem* self = instance();
    const auto found = self->m_PanelMap.find(bundleName);
    if (found == self->m_PanelMap.end()) return;
    if (!destroy) {
        found->second->SetEnabled(false);
        return;
    }
    // Ownership moves to a local, so the panel outlives its removal from both collections and can
    // still run OnDestroy. By then Get no longer finds it under this name.
    std::unique_ptr<UIPanel> panel = std::move(found->second);
    self->m_PanelMap.erase(found);
    std::erase(self->m_PanelList, panel.get());
    panel->OnDestroy();
    if (GameObject* go = panel->gameObject()) Object::Destroy(go);
}

void UISystem::Update() {
    // The size is read again each round, so a panel added during the loop gets its first step in
    // the same frame.
    for (size_t i = 0; i < m_PanelList.size(); ++i)   // by index: a panel may open or close others
        if (m_PanelList[i]->enabled()) m_PanelList[i]->OnUpdate();
}

void UISystem::OnDestroy() {
    // The panels must hear this before m_PanelMap is cleared, since that deletes them and the list
    // holds plain pointers. Callbacks still waiting are dropped without a call.
    for (UIPanel* panel : m_PanelList) panel->OnDestroy();
    m_PanelList.clear();
    m_PanelMap.clear();
    m_AsyncCallbackMap.clear();
}

}  // namespace Framework
