/*
 * Instantiates both rule registries once, matching the header's extern template declarations.
 */
#include "packages/city/CityRuleRegistry.h"

template class eng::NamedFactory<city::SelectionRule>;
template class eng::NamedFactory<city::TransformRule>;
