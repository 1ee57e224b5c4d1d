#pragma once
// Base of components on the builder's object that hear about a build, in this order:
// layout built, markers emitted, build finished; and city destroyed when a city is cleared.
#include <vector>

#include "engine/core/Component.h"
#include "packages/city/CityModel.h"
#include "packages/city/Marker.h"

namespace city {

class GridCityBuilder;

class CityBuilderListener : public eng::Component {
 public:
  virtual void OnPostLayoutBuild(GridCityBuilder& builder, BuilderModel& model) {}
  virtual void OnMarkersEmitted(GridCityBuilder& builder, BuilderModel& model, std::vector<Marker>& markers) {}
  virtual void OnPostBuild(GridCityBuilder& builder, BuilderModel& model) {}
  virtual void OnCityDestroyed(GridCityBuilder& builder) {}
};

}  // namespace city
