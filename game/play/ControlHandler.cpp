/*
 * Forwards each press to the GameManager singleton, which decides whether the tap counts.
 */
#include "game/play/ControlHandler.h"

#include "game/play/GameManager.h"
#include "platform/core/ComponentRegistry.h"

namespace Game {

BH_REGISTER_COMPONENT(ControlHandler, (void)r)

void ControlHandler::OnPointerDown(Engine::PointerEventData&) { GameManager::instance()->OnCheckNextPanel(); }

}  // namespace Game
