#pragma once
// Selection rules that dress the road sides: trees away from junctions, plain road pieces away
// from crossings, and street lights alternating like the squares of a chessboard.
#include "packages/city/CityRules.h"

namespace game {

// A tree stands by a road cell none of whose four neighbours is a crossing, T-junction or corner.
// The left-side tree needs the cells at -x and -z to exist, the right-side one those at +x and +z.
class RoadSideTreeRule : public city::SelectionRule {
 public:
  bool CanSelect(const city::Marker& marker, const eng::Mat4& placement, const city::CityModel& model,
                 city::BuildRandom& random) override;

 protected:
  explicit RoadSideTreeRule(int side) : side_(side) {}

 private:
  bool isCrossRoad(int x, int z, const city::CellGrid& cells) const;  // crossing, T-junction or corner
  bool cellExists(int x, int z, const city::CellGrid& cells) const;
  int side_;  // -1 left, +1 right
};

class LeftTreeRule : public RoadSideTreeRule {
 public:
  LeftTreeRule() : RoadSideTreeRule(-1) {}
};

class RightTreeRule : public RoadSideTreeRule {
 public:
  RightTreeRule() : RoadSideTreeRule(+1) {}
};

class StraightRoadRule : public city::SelectionRule {
 public:
  bool CanSelect(const city::Marker& marker, const eng::Mat4& placement, const city::CityModel& model,
                 city::BuildRandom& random) override;

 private:
  bool isCrossRoad(int x, int z, const city::CellGrid& cells) const;  // crossing only
};

class StreetLightLeftRule : public city::SelectionRule {
 public:
  bool CanSelect(const city::Marker& marker, const eng::Mat4& placement, const city::CityModel& model,
                 city::BuildRandom& random) override;
};

class StreetLightRightRule : public city::SelectionRule {
 public:
  bool CanSelect(const city::Marker& marker, const eng::Mat4& placement, const city::CityModel& model,
                 city::BuildRandom& random) override;
};

}  // namespace game
