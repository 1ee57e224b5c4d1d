#pragma once
// A patch of ground drawn to scale under the minimap's icons (a street cell, a park): a
// rectangle `size` world units across along its object's x and z, turned with the object,
// in one colour. Every area of the running game is filed in MinimapAreaIndex, which the map
// widget asks for the areas near its centre and draws them lower `order` first.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace minimap {

class MinimapArea : public eng::Component {
 public:
  eng::Vec2 size{10, 10};  // world units along the object's x and z
  eng::Color color{0.5f, 0.52f, 0.56f, 1};
  int order = 0;

  void Awake() override;
  void OnDestroy() override;

  // Its corners on the ground plan (world x, z), in order round the patch.
  std::array<eng::Vec2, 4> Corners() const;
};

}  // namespace minimap
