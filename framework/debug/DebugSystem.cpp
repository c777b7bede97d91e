/*
 * Owns the debug pages by name and runs the one that is open. m_DebugObjectMap holds the pages,
 * m_Order their registration order, and m_DebugObjects is a list of raw pointers that RebuildPages
 * derives from both after each Add or Remove. Clicks in the tab row set m_DebugObject, which then
 * gets the update and drawing calls.
 */
#include "framework/debug/DebugSystem.h"

#include "platform/core/Application.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/gui/GUILayout.h"
#include "platform/gui/GUISystem.h"

#include <algorithm>

namespace Framework {

using namespace Engine;

// A name already in use returns the page it has, without calling make. A new page is initialised
// before it is registered, so Get doesn't find it from inside its own OnInit, and an exception
// there leaves the lists untouched.
DebugObject* DebugSystem::Add(const std::string& name, const std::function<std::unique_ptr<DebugObject>()>& make) {
    DebugSystem* self = instance();
    if (auto found = self->m_DebugObjectMap.find(name); found != self->m_DebugObjectMap.end()) return found->second.get();
    std::unique_ptr<DebugObject> page = make();
    if (!page) return nullptr;
    DebugObject* raw = page.get();
    page->Init(name);
    self->m_DebugObjectMap.emplace(name, std::move(page));
    self->m_Order.push_back(name);
    self->RebuildPages();
    return raw;
}

DebugObject* DebugSystem::Get(const std::string& name) {
    DebugSystem* self = instance();
    const auto found = self->m_DebugObjectMap.find(name);
    return found == self->m_DebugObjectMap.end() ? nullptr : found->second.get();
}

void DebugSystem::Remove(const std::string& name) {
    DebugSystem* self = instance();
    const auto found = self->m_DebugObjectMap.find(name);
    if (found == self->m_DebugObjectMap.end()) {
        Debug::LogError(Engine::Format(LOG_GET, name));
        return;
    }
    // Held here until the function ends: the open-page test below still needs the pointer, and
    // `name` may be a reference to the page's own name.
    std::unique_ptr<DebugObject> page = std::move(found->second);
    page->OnDestroy();
    // Erased by key, since `found` may no longer be valid if OnDestroy added a page.
    self->m_DebugObjectMap.erase(name);
    self->m_Order.erase(std::find(self->m_Order.begin(), self->m_Order.end(), name));
    if (self->m_DebugObject == page.get()) self->m_DebugObject = nullptr;
    self->RebuildPages();
}

// Truncated to whole pixels: 0.04 of a height of 1080 is 43.2, so 43. Read anew on each call, so
// it follows a change of screen size.
int DebugSystem::size() { return static_cast<int>(instance()->scale * static_cast<float>(Screen::height())); }

void DebugSystem::RebuildPages() {
    m_DebugObjects.clear();
    // Throws for a name missing from the map, so m_Order and the map have to change together.
    for (const std::string& name : m_Order) m_DebugObjects.push_back(m_DebugObjectMap.at(name).get());
}

void DebugSystem::Update() {
    // Doesn't look at m_Enabled: collapsing the tab row hides the open page but leaves it
    // updating.
    if (m_DebugObject) m_DebugObject->OnUpdate();
}

// Runs at the start of each pass, so the shared skin follows the current unit and label colour
// before anything is drawn.
void DebugSystem::SetUpStyles(float u) const {
    GUISkin& skin = GUISystem::skin();
    const int font = static_cast<int>(u);
    skin.label.fontSize = skin.button.fontSize = skin.textField.fontSize = skin.textArea.fontSize = font;
    skin.label.textColor = Color::White();
    skin.horizontalScrollbar.fixedHeight = u;
    skin.horizontalScrollbarThumb.fixedWidth = 2.f * u;
    skin.horizontalScrollbarThumb.fixedHeight = u;
    skin.verticalScrollbar.fixedWidth = u;
    skin.verticalScrollbarThumb.fixedWidth = u;
    skin.verticalScrollbarThumb.fixedHeight = 2.f * u;
}

void DebugSystem::OnGUI() {
    const auto u = static_cast<float>(size());
    SetUpStyles(u);
    GUILayout::BeginHorizontal(GUI_BOX, GUILayout::Width(m_Enabled ? static_cast<float>(Screen::width()) : 0.f));
    if (GUILayout::Button(m_Enabled ? GUI_LEFT : GUI_RIGHT, GUILayout::Width(2.f * u))) m_Enabled = !m_Enabled;
    if (!m_Enabled) {
        // The row is already begun, so this early way out has to close it too.
        GUILayout::EndHorizontal();
        return;
    }
    // A click may remove nothing here, but a page's title may be read while the list is walked:
    // walk by index so the list can be rebuilt from inside without leaving a dangling iterator.
    for (size_t i = 0; i < m_DebugObjects.size(); ++i) {
        DebugObject* page = m_DebugObjects[i];
        // A click on the open page's button closes it; any other button switches straight to its
        // page, which is drawn further down in this same pass.
        if (GUILayout::Button(page->title())) m_DebugObject = m_DebugObject == page ? nullptr : page;
    }
    GUILayout::EndHorizontal();
    if (m_DebugObject) m_DebugObject->OnGUI();
}

void DebugSystem::OnDestroy() {
    // Each page is told before any is freed; the raw pointers go before the map that owns what
    // they point to.
    for (DebugObject* page : m_DebugObjects) page->OnDestroy();
    m_DebugObject = nullptr;
    m_DebugObjects.clear();
    m_Order.clear();
    m_DebugObjectMap.clear();
}

}  // namespace Framework
