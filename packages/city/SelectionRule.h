#pragma once
// The rule base that decides, marker by marker, whether a visual goes there; theme data names
// the class (CityRuleRegistry creates it).
#include "engine/core/Math.h"
#include "packages/city/BuildRandom.h"
#include "packages/city/CityModel.h"
#include "packages/city/Marker.h"

namespace city {

class SelectionRule {
 public:
  virtual ~SelectionRule() = default;
  // True places the visual at `marker` (its placement chance is then not consulted).
  virtual bool CanSelect(const Marker& marker, const eng::Mat4& placement, const CityModel& model,
                         BuildRandom& random) = 0;
};

}  // namespace city
