// One page of the debug overlay: a name (its key in the host), a tab title and the calls the host
// makes while the page is registered and open. All calls come on the main thread.
#pragma once

#include <string>

namespace Framework {

class DebugObject {
public:
    virtual ~DebugObject() = default;

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    virtual const std::string& title() const { return m_Name; }   // the tab's label

    void Init(std::string name) {
        m_Name = std::move(name);
        OnInit();
    }

    // --- Called by the host --------------------------------------------------------------------
    virtual void OnInit() {}       // after creation
    virtual void OnGUI() {}        // each GUI pass while the page is open, below the tab row
    virtual void OnUpdate() {}     // each frame while the page is open
    virtual void OnDestroy() {}    // when the page is removed or the host goes

private:
    std::string m_Name;
};

}  // namespace Framework
