#pragma once
// On the hero: when its health reaches zero the game is lost (the screen flow decides between
// the continue offer and the lose panel).
#include "engine/core/Component.h"

namespace game {

class OnPlayerDeath : public eng::Component {
 public:
  void Start() override;
  void GameOver(float health);
};

}  // namespace game
