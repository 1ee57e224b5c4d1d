#pragma once
// Points the way to the fight: when no living enemy is in the camera's picture, an arrow on a
// ring round the screen centre points towards the nearest one, with its distance ("85 m"). On a
// full-screen HUD element with a shape layer; the distance goes to `distanceText`.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Shapes.h"
#include "engine/ui/Text.h"

namespace game {

class EnemyFinder : public eng::Component {
 public:
  eng::Ref<eng::GameObject> hero;
  eng::Ref<eng::Text> distanceText;
  eng::Color color{1, 0.25f, 0.2f, 0.95f};
  // Half-axes of the ellipse round the screen centre the arrow runs on, canvas units: inside the
  // controls at the screen's sides and corners, outside the crosshair.
  eng::Vec2 ring{300, 200};
  float arrowSize = 34;

  void Start() override;
  void OnGUI() override;

  bool shown() const { return shown_; }  // the arrow is up: no enemy is in the picture
  // The nearest living enemy, whether or not the arrow is up.
  bool found() const { return found_; }
  float heading() const { return heading_; }  // radians clockwise from straight ahead
  eng::Vec2 position() const { return position_; }  // canvas units from the screen centre
  float distance() const { return distance_; }

 private:
  eng::Ref<eng::Shapes> shapes_;
  bool shown_ = false, found_ = false;
  float heading_ = 0, distance_ = 0;
  eng::Vec2 position_;
};

}  // namespace game
