#pragma once
// Shows the on-screen grapple button only while the hero fights bare-handed.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace eng {
class Button;
}

namespace game {

class desibleabilities : public eng::Component {
 public:
  eng::Ref<eng::GameObject> Fist, pistol, assault, rocket, sniper, shotgun;
  eng::Ref<eng::Button> grappler;

  void Update() override;
};

}  // namespace game
