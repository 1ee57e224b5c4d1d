#pragma once
// Turns the road cells of a newly built city into the traffic network: a traffic node on every
// straight road cell, a junction controller on every other road cell, each linked to the traffic
// objects of its road neighbours. Runs inside the builder's markers-emitted notification.
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "packages/city/CityBuilderListener.h"
#include "packages/city/CityModel.h"
#include "packages/city/Waypoint.h"

namespace game {

class WaypointGenerator : public city::CityBuilderListener {
 public:
  eng::TemplateRef nodeTemplate;        // straight road cells: a traffic node and a waypoint
  eng::TemplateRef wayControlTemplate;  // other road cells: a junction controller and a waypoint
  eng::Ref<eng::GameObject> waypointParent;
  eng::Vec3 waypointOffset{0, 1, 0};
  float roadWidth = 4.0f;
  int nameInc = 1;  // names traffic nodes; carries over from one build to the next

  void OnMarkersEmitted(city::GridCityBuilder& builder, city::BuilderModel& model,
                        std::vector<city::Marker>& markers) override;
  void BuildCityWaypoints(const city::CityModel& model);
  // Destroys the objects of every waypoint in the scene (at once while authoring).
  void Clear();

  using CellKey = std::pair<int, int>;
  using CellToWaypoint = std::map<CellKey, city::Waypoint*>;
  using AdjacentWaypoints = std::map<city::Waypoint*, std::vector<city::Waypoint*>>;

 private:
  bool isStraightRoad(int x, int z, const city::CellGrid& cells) const;
  void ConnectAdjacentRoadTiles(const city::CityModel& model, const city::CityCell& cell, int dx, int dz,
                                CellToWaypoint& cellToWaypoint, AdjacentWaypoints& adjacentWaypoints) const;
};

}  // namespace game
