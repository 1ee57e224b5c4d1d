#pragma once
// The needle of a round gauge (the tachometer). The interface draws no turned rectangles, so
// the needle is a row of small images, the children of its object, laid every frame along the
// needle's angle from the object's centre (the dial's hub) out to `length`.
//
// Angle convention (the screen flow's tachometer angle): -180 points to the lower left, the
// needle sweeps clockwise over the top (-45 points straight up) to 90 at the lower right.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class DialNeedle : public eng::Component {
 public:
  float angle = -180.0f;  // degrees, see above
  float length = 80.0f;   // canvas units from the hub to the needle's tip

  void Update() override { Layout(); }
  // Lays the needle's parts along `angle`.
  void Layout();

  // Direction on the screen (x right, y up) that `angle` points to.
  static eng::Vec2 Direction(float angle);
};

}  // namespace game
