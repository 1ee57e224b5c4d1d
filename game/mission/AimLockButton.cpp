/*
 * Passes the button's click on through GameController::Instance, which the controller sets in its
 * Start.
 */
#include "game/mission/AimLockButton.h"

#include "engine/core/Registry.h"
#include "game/mission/GameController.h"

namespace game {

void AimLockButton::ClickEvent() { GameController::Instance->LockTargetButtonEvent(); }

ENG_REGISTER_COMPONENT(AimLockButton, "AimLockButton") { c.Handler("ClickEvent", &AimLockButton::ClickEvent); }

}  // namespace game
