#pragma once
// On the aim-lock button: forwards its click to the mission controller.
#include "engine/core/Component.h"

namespace game {

class AimLockButton : public eng::Component {
 public:
  void ClickEvent();
};

}  // namespace game
