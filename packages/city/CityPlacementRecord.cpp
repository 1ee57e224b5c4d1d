/*
 * Registers the placement record with the engine and ties a string name to each of its fields;
 * renaming a C++ member leaves the registered name as it was.
 */
#include "packages/city/CityPlacementRecord.h"

#include "engine/core/Registry.h"

namespace city {

ENG_REGISTER_COMPONENT(CityPlacementRecord, "CityPlacementRecord") {
  c.Field("builder", &CityPlacementRecord::builder);
  c.Field("markerName", &CityPlacementRecord::markerName);
  c.Field("cellX", &CityPlacementRecord::cellX);
  c.Field("cellZ", &CityPlacementRecord::cellZ);
  c.Field("templateName", &CityPlacementRecord::templateName);
  c.Field("selectionRule", &CityPlacementRecord::selectionRule);
  c.Field("transformRule", &CityPlacementRecord::transformRule);
  c.Field("ruleRotation", &CityPlacementRecord::ruleRotation);
}

}  // namespace city
