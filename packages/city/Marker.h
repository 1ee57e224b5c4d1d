#pragma once
// A marker the city builder emits: a named spot on the grid that theme data dresses with visuals.
#include <string>

#include "engine/core/Math.h"

namespace city {

struct GridPosition {
  int x = 0, y = 0, z = 0;
  bool operator==(const GridPosition&) const = default;
};

struct Marker {
  std::string name;  // "Road_X", "Road_S", ..., "House", "Park", "CityWall", "UserDefined"
  GridPosition gridPosition;
  eng::Vec3 position;  // world position of the cell centre
  eng::Quat rotation;  // road pieces: the piece's turn about y; other cells: identity
  eng::Vec3 scale = eng::Vec3::One();

  eng::Mat4 Transform() const { return eng::Mat4::TRS(position, rotation, scale); }
};

}  // namespace city
