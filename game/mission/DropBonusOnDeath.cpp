/*
 * Turns an enemy's health events into its death: Start subscribes DropObject to this object's
 * changes, and the first dead value drops the pickup, lowers the wave count and schedules removal
 * of the body.
 */
#include "game/mission/DropBonusOnDeath.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/mission/GameController.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"
#include "packages/minimap/MinimapIcon.h"

namespace game {

void DropBonusOnDeath::Start() {
  character::EventHandler::RegisterEvent(gameObject(), character::events::HealthAmountChange, this,
                                         [this](float health) { DropObject(health); });
}

void DropBonusOnDeath::DropObject(float health) {
  if (!character::IsDeadHealth(health)) return;
  if (dropped) return;
  // Set before the rest, so further health events during the 3 s the body stays cannot count the
  // same enemy twice.
  dropped = true;
  eng::Vec3 at = transform().position();
  float bonusY = bonus.Get().Prototype().transform().localPosition().y;
  eng::Instantiate(bonus, {at.x, bonusY, at.z}, eng::Quat::Identity());
  minimap::MinimapIcon::RemoveIcon(gameObject());
  GameController::Instance->DecreaseEnemies();
  eng::Destroy(&gameObject(), 3.0f);
  eng::Log::Info("DIED");
}

ENG_REGISTER_COMPONENT(DropBonusOnDeath, "DropBonusOnDeath") { c.Field("bonus", &DropBonusOnDeath::bonus); }

}  // namespace game
