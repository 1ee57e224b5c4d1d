#pragma once
// Marks an object and its children for the navigation bake: walkable ground of an area, or a
// solid volume (a building) whose inside and top stay off the mesh.
#include "engine/core/Component.h"

namespace eng {

class NavMeshModifier : public Component {
 public:
  bool walkable = true;
  int area = 0;  // 0..15, for walkable ground
};

}  // namespace eng
