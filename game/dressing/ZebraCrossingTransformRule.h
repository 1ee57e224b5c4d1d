#pragma once
// Turns the zebra-crossing visual half around its own z axis when a crossing lies next to the
// marker on its +z or -x side; never moves or scales it.
#include "packages/city/TransformRule.h"

namespace game {

class ZebraCrossingTransformRule : public city::TransformRule {
 public:
  void GetTransform(const city::Marker& marker, const city::CityModel& model, const eng::Mat4& placement,
                    city::BuildRandom& random, eng::Vec3& outPosition, eng::Quat& outRotation,
                    eng::Vec3& outScale) override;

 private:
  bool isCrossRoad(int x, int z, const city::CellGrid& cells) const;  // crossing only
};

}  // namespace game
