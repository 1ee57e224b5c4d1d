#pragma once
// Attached by the city builder to every visual it places: which marker, cell, template and rules
// put it there. A level removes these records when it starts; the placed objects stay.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace city {

class CityPlacementRecord : public eng::Component {
 public:
  eng::Ref<eng::GameObject> builder;  // the builder's object
  std::string markerName;
  int cellX = 0, cellZ = 0;
  std::string templateName;
  std::string selectionRule;  // empty when the visual names none
  std::string transformRule;
  eng::Quat ruleRotation;  // rotation offset the transform rule applied (identity without one)
};

}  // namespace city
