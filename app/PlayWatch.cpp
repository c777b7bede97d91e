/*
 * Turns the game's state into events by comparing each Tick with the one before: a signature for
 * the layout, a flag for the result screen. Listeners are called from inside Tick, after the
 * matching members are updated, so they read the new values.
 */
#include "app/PlayWatch.h"

#include "game/play/GameManager.h"
#include "game/play/successPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace App {

using namespace Engine;

Game::GameManager* PlayWatch::game() {
    return Game::GameManager::hasInstance() ? Game::GameManager::instance() : nullptr;
}

GameObject* PlayWatch::resultScreen() {
    GameObject* root = GameObject::FindWithTag("UIManager");
    Transform* t = root ? root->transform()->Find("resultPanel") : nullptr;
    return t ? t->gameObject() : nullptr;
}

// A single platform leaves second at zero, and a missing success platform does the same for
// success. The count takes in the success platform, which is the list's last entry.
PlayWatch::Signature PlayWatch::SignatureOf(const Game::GameManager& g) {
    Signature s;
    s.platforms = static_cast<int>(g.atCubePanels.size());
    if (s.platforms > 1)
        if (const Game::cubePanel* p = g.atCubePanels[1].Get()) {
            const Vector3 at = p->transform()->position();
            s.second = {at.x, 0.f, at.z};
        }
    if (const Game::successPanel* p = g.atSuccessPanel.Get()) s.success = p->transform()->position();
    return s;
}

void PlayWatch::Tick() {
    Game::GameManager* g = game();
    if (!g) return;
    const Signature now = SignatureOf(*g);
    if (now.platforms > 0 && !(now == m_Layout)) {
        m_Layout = now;
        onLayout.Invoke(*g);
    } else if (now.platforms == 0) {
        m_Layout = now;   // emptied (key C): the next layout is new whatever it holds
    }

    // Searched for only while the reference is empty, which spares the lookup by tag and name in
    // later frames.
    if (!m_ResultScreen) m_ResultScreen = resultScreen();
    const GameObject* screen = m_ResultScreen.Get();
    const bool open = screen && screen->activeInHierarchy();
    if (open && !m_ResultOpen) {
        m_ResultOpen = true;
        m_ResultOpenedAt = Time::unscaledTime();
        const int reached = g->atIndex;
        // Won means the last entry was reached: with six entries, index 5 wins and index 3 loses.
        m_Won = !g->atCubePanels.empty() && reached == static_cast<int>(g->atCubePanels.size()) - 1;
        onResult.Invoke(*g, m_Won);
    } else if (!open && m_ResultOpen) {
        m_ResultOpen = false;
        onResultClosed.Invoke();
    }
}

}  // namespace App
