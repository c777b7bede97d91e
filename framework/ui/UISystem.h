// The root of the framework's panel UI: a component singleton on the UI canvas object. It takes
// the canvas and its companions in Init, opens panels by bundle name (from an asset bundle or the
// resource folder) with one panel per name, runs the open panels' per-frame step, and converts
// points between screen pixels, canvas (UI) units and world space. Main thread only.
//
//   UISystem::Init(RenderMode::ScreenSpaceCamera, camera, CanvasScaler::ScaleMode::ScaleWithScreenSize, {540, 960});
//   auto* menu = UISystem::Open<MenuPanel>("ui/menu.bundle");
#pragma once

#include "framework/core/MonoSingleton.h"
#include "framework/ui/UIPanel.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Delegate.h"
#include "platform/math/Vector.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {
class Camera;
}  // namespace Engine

namespace Framework {

class UISystem : public MonoSingleton<UISystem> {
public:
    static constexpr std::string_view SPLIT_NAME = ".";
    static constexpr std::string_view LOG_OPEN = "UISystem can't open {0}: its template could not be loaded.";

    using OpenCallback = Engine::Delegate<void(UIPanel*)>;

    // --- Set by Init, read by everyone ---------------------------------------------------------
    static Engine::Canvas* canvas() { return s_Canvas.Get(); }
    static Engine::CanvasScaler* canvasScaler() { return s_CanvasScaler.Get(); }
    static Engine::GraphicRaycaster* graphicRaycaster() { return s_GraphicRaycaster.Get(); }
    static Engine::EventSystem* eventSystem() { return s_EventSystem.Get(); }
    static void Init(Engine::RenderMode renderMode, Engine::Camera* camera, Engine::CanvasScaler::ScaleMode scaleMode,
                     Engine::Vector2 resolution);

    // --- Sizes and scales ----------------------------------------------------------------------
    static Engine::Camera* camera();
    static Engine::Vector2 canvasSize();                  // the UISystem object's rectangle, UI units
    static Engine::Vector2 screenToUIScale();
    static Engine::Vector2 uiToScreenScale();
    static Engine::Vector2 worldToUIScale();
    static Engine::Vector2 uiToWorldScale();
    static Engine::Vector2 worldToScreenScale();
    static Engine::Vector2 screenToWorldScale();

    // --- Points (UI from the canvas centre, screen from the bottom-left corner in pixels) -------
    static Engine::Vector2 ScreenToUIPoint(Engine::Vector2 position);
    static Engine::Vector2 UIToScreenPoint(Engine::Vector2 position);
    static Engine::Vector3 WorldToScreenPoint(Engine::Vector3 position);
    static Engine::Vector3 ScreenToWorldPoint(Engine::Vector3 position);
    static Engine::Vector2 WorldToUIPoint(Engine::Vector3 position);
    static Engine::Vector3 UIToWorldPoint(Engine::Vector2 position);

    // --- Panels ----------------------------------------------------------------------------------
    // Null when the template cannot be loaded (reported).
    static UIPanel* Open(const std::string& bundleName, const PanelFactory& type, bool isAssetBundle = true);
    template <class T> static T* Open(const std::string& bundleName, bool isAssetBundle = true) {
        return static_cast<T*>(Open(bundleName, UIPanel::Of<T>(), isAssetBundle));
    }
    // The callback gets the panel, or null when the template could not be loaded.
    static void OpenAsync(const std::string& bundleName, const PanelFactory& type, OpenCallback openCallback = {},
                          bool isAssetBundle = true);
    template <class T> static void OpenAsync(const std::string& bundleName, OpenCallback openCallback = {}, bool isAssetBundle = true) {
        OpenAsync(bundleName, UIPanel::Of<T>(), std::move(openCallback), isAssetBundle);
    }
    static UIPanel* Get(const std::string& bundleName);
    static std::vector<UIPanel*> GetAll() { return instance()->m_PanelList; }
    static void Close(const std::string& bundleName, bool destroy = false);
    static bool loading(const std::string& bundleName);   // an asynchronous open is under way

protected:
    void Update() override;
    void OnDestroy() override;

private:
    UIPanel* MakePanel(const std::string& bundleName, const PanelFactory& type, Engine::GameObject* panelTemplate);
    void Complete(const std::string& bundleName, const PanelFactory& type, Engine::GameObject* panelTemplate);
    Engine::Coroutine LoadFromResources(std::string bundleName, PanelFactory type);

    inline static Engine::Ref<Engine::Canvas> s_Canvas;
    inline static Engine::Ref<Engine::CanvasScaler> s_CanvasScaler;
    inline static Engine::Ref<Engine::GraphicRaycaster> s_GraphicRaycaster;
    inline static Engine::Ref<Engine::EventSystem> s_EventSystem;

    std::unordered_map<std::string, std::unique_ptr<UIPanel>> m_PanelMap;   // the loaded panel of each name
    std::vector<UIPanel*> m_PanelList;                                       // the same, in load order
    std::unordered_map<std::string, std::vector<OpenCallback>> m_AsyncCallbackMap;   // loads under way
};

}  // namespace Framework
