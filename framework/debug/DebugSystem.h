// The on-screen developer overlay: a collapsible tab row at the top of the screen with one button
// per registered page, and the open page drawn below it with the immediate-mode GUI. A scene
// component singleton; a build that wants the overlay adds its pages at start-up.
#pragma once

#include "framework/core/MonoSingleton.h"
#include "framework/debug/DebugObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Framework {

class DebugSystem : public MonoSingleton<DebugSystem> {
public:
    static constexpr std::string_view LOG_GET = "Can't find out debug:{0}.";
    static constexpr std::string_view GUI_BOX = "Box";
    static constexpr std::string_view GUI_LEFT = "<";
    static constexpr std::string_view GUI_RIGHT = ">";

    float scale = 0.04f;                                   // overlay unit, as a fraction of the screen height

    // --- Pages --------------------------------------------------------------------------------
    template <class T>
    static T* Add(const std::string& name) {
        return static_cast<T*>(Add(name, [] { return std::unique_ptr<DebugObject>(new T()); }));
    }
    static DebugObject* Add(const std::string& name, const std::function<std::unique_ptr<DebugObject>()>& make);
    static DebugObject* Get(const std::string& name);       // nullptr when there is none, silently
    static void Remove(const std::string& name);            // logs LOG_GET for an unknown name

    // --- Figures ------------------------------------------------------------------------------
    static int size();                                       // the overlay unit in pixels
    bool expanded() const { return m_Enabled; }
    DebugObject* openPage() const { return m_DebugObject; }
    const std::vector<DebugObject*>& pages() const { return m_DebugObjects; }

protected:
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    void RebuildPages();
    void SetUpStyles(float u) const;

    bool m_Enabled = false;                                  // the tab row is expanded
    std::unordered_map<std::string, std::unique_ptr<DebugObject>> m_DebugObjectMap;
    std::vector<std::string> m_Order;                        // names in registration order
    std::vector<DebugObject*> m_DebugObjects;                // the pages in registration order
    DebugObject* m_DebugObject = nullptr;                    // the open page
};

}  // namespace Framework
