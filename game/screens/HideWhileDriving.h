#pragma once
// On an on-foot button of the HUD (aim lock, grappling hook): hidden and untouchable while the
// hero drives (AIContoller::DrivenCar), shown again when he is on foot. Needs a
// CanvasGroup on the same object.
#include "engine/core/Component.h"

namespace game {

class HideWhileDriving : public eng::Component {
 public:
  void Update() override;
};

}  // namespace game
