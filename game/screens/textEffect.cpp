#include "game/screens/textEffect.h"

#include "platform/core/ComponentRegistry.h"

namespace Game {

BH_REGISTER_COMPONENT(textEffect, (void)r)

// Until the pop-up animates it goes straight back, so the pool never grows with the hits.
void textEffect::OnShow(Framework::ObjectPool<textEffect>* objectPool, Engine::Vector2, int, int) {
    if (objectPool) objectPool->Remove(this);
}

}  // namespace Game
