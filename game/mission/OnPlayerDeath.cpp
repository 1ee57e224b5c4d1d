/*
 * Subscribes GameOver to health changes on this object and reports a dead value to the active
 * scene's screen flow as a loss, ignoring other values.
 */
#include "game/mission/OnPlayerDeath.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "game/mission/ScreenFlow.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"

namespace game {

void OnPlayerDeath::Start() {
  character::EventHandler::RegisterEvent(gameObject(), character::events::HealthAmountChange, this,
                                         [this](float health) { GameOver(health); });
}

void OnPlayerDeath::GameOver(float health) {
  if (!character::IsDeadHealth(health)) return;
  ScreenFlow* ui = ScreenFlow::Find(*eng::SceneManager::activeScene());
  // Without a screen flow the loss could not be shown, so this throws instead of continuing
  // silently.
  if (!ui) throw eng::MissingReferenceError("there is no GameUI in this level");
  ui->OnGameOver(false, 2.0f);
}

ENG_REGISTER_COMPONENT(OnPlayerDeath, "OnPlayerDeath") {}

}  // namespace game
