#include "game/mission/OnPlayerDeath.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/screens/GameUI.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"

namespace game {

void OnPlayerDeath::Start() {
  eng::EventHandler::RegisterEvent<float>(gameObject(), "OnHealthAmountChange", this,
                                          [this](float health) { GameOver(health); });
}

void OnPlayerDeath::GameOver(float health) {
  if (!eng::IsDeadHealth(health)) return;
  GameUI* ui = eng::SceneManager::activeScene()->FindObjectOfType<GameUI>();
  if (!ui) throw eng::MissingReferenceError("there is no GameUI in this level");
  ui->OnGameOver(false, 2.0f);
}

ENG_REGISTER_COMPONENT(OnPlayerDeath, "OnPlayerDeath") {}

}  // namespace game
