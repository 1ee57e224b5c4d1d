#pragma once
// The rule base that gives an offset (position, rotation, scale) the builder applies on the
// right of the visual's placement transform; theme data names the class (CityRuleRegistry
// creates it).
#include "engine/core/Math.h"
#include "packages/city/BuildRandom.h"
#include "packages/city/CityModel.h"
#include "packages/city/Marker.h"

namespace city {

class TransformRule {
 public:
  virtual ~TransformRule() = default;
  // Fills the offset; this base sets the neutral values, which overrides start from.
  virtual void GetTransform(const Marker& marker, const CityModel& model, const eng::Mat4& placement,
                            BuildRandom& random, eng::Vec3& outPosition, eng::Quat& outRotation, eng::Vec3& outScale) {
    outPosition = eng::Vec3::Zero();
    outRotation = eng::Quat::Identity();
    outScale = eng::Vec3::One();
  }
};

}  // namespace city
