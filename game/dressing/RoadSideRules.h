#pragma once
// Selection rules that dress the road sides: trees away from junctions, plain road pieces away
// from crossings, and street lights alternating like the squares of a chessboard.
#include "packages/city/CityRules.h"

namespace game {

class LeftTreeRule : public city::SelectionRule {
 public:
  bool CanSelect(const city::Marker& marker, const eng::Mat4& placement, const city::CityModel& model,
                 city::BuildRandom& random) override;

 private:
  bool isCrossRoad(int x, int z, const city::CellGrid& cells) const;  // crossing, T-junction or corner
  bool cellExists(int x, int z, const city::CellGrid& cells) const;
};

class RightTreeRule : public city::SelectionRule {
 public:
  bool CanSelect(const city::Marker& marker, const eng::Mat4& placement, const city::CityModel& model,
                 city::BuildRandom& random) override;

 private:
  bool isCrossRoad(int x, int z, const city::CellGrid& cells) const;  // crossing, T-junction or corner
  bool cellExists(int x, int z, const city::CellGrid& cells) const;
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
