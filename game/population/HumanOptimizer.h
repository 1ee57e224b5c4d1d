#pragma once
// Puts a pedestrian to sleep while no camera sees it and wakes it when one does: asleep, its
// body is kinematic and its control, mover, navigation agent and animator are off, so it
// stands exactly where it was and costs nothing. The dead are never switched.
#include "engine/core/Component.h"

namespace game {

class HumanOptimizer : public eng::Component {
 public:
  void Start() override;
  void OnBecameVisible() override { SetHumanActive(true); }
  void OnBecameInvisible() override { SetHumanActive(false); }

  void SetHumanActive(bool active);
};

}  // namespace game
