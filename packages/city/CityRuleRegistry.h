#pragma once
// The registries that create the two rule bases (SelectionRule, TransformRule) that theme data
// names by class name.
//
// A selection rule decides, marker by marker, whether a visual goes there. A transform rule
// gives an offset (position, rotation, scale) that the builder applies on the right of the
// visual's placement transform. The builder makes one instance of each named class per build
// and reuses it for every marker of that build.
//
//   CITY_REGISTER_SELECTION_RULE(LeftTreeRule, "LeftTreeRule");
#include "engine/core/NamedFactory.h"
#include "packages/city/SelectionRule.h"
#include "packages/city/TransformRule.h"

namespace city {

using SelectionRuleRegistry = eng::NamedFactory<SelectionRule>;
using TransformRuleRegistry = eng::NamedFactory<TransformRule>;

}  // namespace city

extern template class eng::NamedFactory<city::SelectionRule>;
extern template class eng::NamedFactory<city::TransformRule>;

#define CITY_REGISTER_SELECTION_RULE(Type, Name) \
  ENG_REGISTER_NAMED(::city::SelectionRuleRegistry, "selection rule", Type, Name)
#define CITY_REGISTER_TRANSFORM_RULE(Type, Name) \
  ENG_REGISTER_NAMED(::city::TransformRuleRegistry, "transform rule", Type, Name)
