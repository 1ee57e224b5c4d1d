#pragma once
// Calls scene-data bindings once when the health on its object first falls below a share of
// its maximum (a car's engine starts steaming at a third), and arms again once the health is
// back above it (a respawn).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/HandlerBinding.h"

namespace character {

class HealthThreshold : public eng::Component {
 public:
  float fraction = 1.0f / 3.0f;         // of the maximum health, [0, 1]
  std::vector<eng::HandlerBinding> onBelow;  // called when the health drops below it (alive or not)

  void Awake() override;

  bool below() const { return below_; }

 private:
  void OnHealth(float health);

  bool below_ = false;
};

}  // namespace character
