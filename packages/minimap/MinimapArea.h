#pragma once
// A patch of ground drawn to scale under the minimap's icons (a street cell, a park): a
// rectangle `size` world units across along its object's x and z, turned with the object,
// in one colour. Every area of the running game is in one registry that the map widget draws,
// lower `order` first.
#include <array>
#include <vector>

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

  static const std::vector<MinimapArea*>& AllAreas();
};

}  // namespace minimap
