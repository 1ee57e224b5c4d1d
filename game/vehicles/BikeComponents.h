#pragma once
// On the root of a two-wheeler: its handle and seat. Two-wheelers cannot be ridden yet; the
// boarding check only records what it touched and hides the get-in button.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class BikeComponents : public eng::Component {
 public:
  eng::Ref<eng::GameObject> handleTrigger;
  eng::Ref<eng::GameObject> sitPoint;
};

}  // namespace game
