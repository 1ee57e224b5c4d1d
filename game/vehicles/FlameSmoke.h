#pragma once
// Fire and smoke made of plain shapes, for a burning wreck and a steaming engine. Children named
// "Flame..." flicker where they stand; children named "Puff..." rise from where they stand,
// swelling and fading, and start again at the bottom, straight up in the world whichever way
// the car lies.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Transform;
}

namespace game {

class FlameSmoke : public eng::Component {
 public:
  float riseHeight = 3.0f;  // world units a puff climbs before it starts again
  float riseTime = 1.6f;    // seconds a puff takes to climb
  float puffGrowth = 2.5f;  // a puff's scale at the top, times its scale at the bottom
  float flicker = 0.3f;     // share by which the flames' size wavers

  void Start() override;
  void Update() override;

 private:
  struct Part {
    eng::Ref<eng::GameObject> object;
    eng::Vec3 localPosition, scale;
    float alpha = 1, phase = 0;
    bool flame = false;
  };
  std::vector<Part> parts_;
  float time_ = 0;
};

}  // namespace game
