#pragma once
// One of the hero's smaller parts, a component the game can switch off on its own (while the
// hero drives a car all of them are off). InventoryHandler: weapon switch and reload input -> Inventory.
#include "engine/core/Component.h"

namespace character {

class InventoryHandler : public eng::Component {
 public:
  void Update() override;
  int switches() const { return switches_; }

 private:
  int switches_ = 0;
};

}  // namespace character
