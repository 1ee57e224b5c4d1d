#pragma once
// On an enemy: when its health reaches zero, drops its bonus pickup where it fell, removes its
// minimap icon, reports the death to the mission controller and removes the body 3 s later.
// It is the one way an enemy's death lowers the wave's count (GameController::DecreaseEnemies).
#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace game {

class DropBonusOnDeath : public eng::Component {
 public:
  eng::TemplateRef bonus;

  void Start() override;
  void DropObject(float health);
  bool hasDropped() const { return dropped; }

 private:
  bool dropped = false;
};

}  // namespace game
