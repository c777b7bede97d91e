// A child panel that makes any number of like sub-panels from one template and reuses them through
// an object pool: lists whose length changes at run time. Showing or hiding it does not notify its
// sub-panels.
#pragma once

#include "framework/core/ObjectPool.h"
#include "framework/ui/UIPanel.h"

#include <memory>

namespace Framework {

class UIDynamicPanel : public UIPanel {
public:
    // `keepAlive` holds the template's asset (a bundle's) for as long as the panel can make copies.
    UIDynamicPanel(PanelFactory type, Engine::GameObject* panelTemplate, std::shared_ptr<Engine::Object> keepAlive = {});
    ~UIDynamicPanel() override;

    UIPanel* Add();                      // a sub-panel from the pool, shown, appended to the list
    void Remove(UIPanel* panel);         // back to the pool, hidden, out of the list
    void Clear();                        // every sub-panel the pool holds is destroyed; the list empties

    void OnEnabled() override {}
    void OnDisabled() override {}
    void OnDestroy() override;

private:
    UIPanel* Construct();
    void Destroy(UIPanel* panel);

    PanelFactory m_PanelType;
    Engine::Ref<Engine::GameObject> m_PanelTemplate;
    std::shared_ptr<Engine::Object> m_TemplateAsset;
    ObjectPool<UIPanel> m_PanelPool;
};

}  // namespace Framework
