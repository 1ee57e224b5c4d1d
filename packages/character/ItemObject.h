#pragma once
// Marks a child object of a character as the visible item of one weapon kind (bare hands
// included). The inventory keeps exactly the equipped weapon's item object active, so the
// game can tell which weapon is in hand by which object is active.
#include <string>

#include "engine/core/Component.h"

namespace character {

class ItemObject : public eng::Component {
 public:
  std::string itemType;  // the weapon's item type name: "Fist", "Pistol", ...
};

}  // namespace character
