/*
 * Builds the traffic network of a city in three passes over its grid. The first places one object
 * per road cell and remembers its waypoint, the second links neighbouring waypoints in both
 * directions, and the third copies those links into the traffic nodes and junction controllers.
 * The order matters: linking looks waypoints up by cell, and the traffic pass reads the finished
 * neighbour lists. Clear() removes the waypoint objects again.
 */
#include "game/population/WaypointGenerator.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "packages/city/GridCityBuilder.h"
#include "packages/city/RoadPiece.h"
#include "packages/traffic/JunctionController.h"
#include "packages/traffic/TrafficNode.h"

namespace game {

void WaypointGenerator::OnMarkersEmitted(city::GridCityBuilder&, city::BuilderModel& model,
                                         std::vector<city::Marker>&) {
  // Road cells exist only in a city model; a model of another kind is ignored.
  if (auto* cityModel = dynamic_cast<city::CityModel*>(&model)) BuildCityWaypoints(*cityModel);
}

bool WaypointGenerator::isStraightRoad(int x, int z, const city::CellGrid& cells) const {
  return city::GetRoadPieceName(cells, x, z) == city::kRoadStraight;
}

void WaypointGenerator::BuildCityWaypoints(const city::CityModel& model) {
  const city::CellGrid& cells = model.cells;
  const int W = cells.width(), L = cells.length();
  // The two-dimensional cell size lies on the ground plane, so its y becomes the world z.
  const eng::Vec3 cellSize{model.config.cellSize.x, 0, model.config.cellSize.y};
  CellToWaypoint cellToWaypoint;
  AdjacentWaypoints adjacentWaypoints;
  int nextId = 1;

  // Placement pass, x-major.
  for (int x = 0; x < W; ++x)
    for (int z = 0; z < L; ++z) {
      const city::CityCell& cell = cells.At(x, z);
      if (cell.type != city::CellType::Road) continue;
      // With cells of 10 by 10 and an offset of (0, 1, 0), cell (2, 3) lands at (20, 1, 30).
      eng::Vec3 position =
          eng::Vec3{static_cast<float>(x) * cellSize.x, 0, static_cast<float>(z) * cellSize.z} + waypointOffset;
      eng::GameObject* copy = nullptr;
      if (isStraightRoad(x, z, cells)) {
        copy = eng::Instantiate(nodeTemplate, position, eng::Quat::Identity());
        if (auto* node = copy->GetComponent<traffic::TrafficNode>()) node->widthDistance = roadWidth;
        // The names count the straight cells met since the last junction in scan order, so they
        // repeat across the city; `id` is what tells waypoints of one build apart.
        copy->name = std::to_string(nameInc);
        ++nameInc;
      } else {
        copy = eng::Instantiate(wayControlTemplate, position, eng::Quat::Identity());
        // Every non-straight road cell restarts the count: straight, straight, junction, straight
        // gives the names 1, 2 and again 1.
        nameInc = 1;
      }
      copy->transform().SetParent(&waypointParent->transform());
      city::Waypoint* waypoint = copy->GetComponent<city::Waypoint>();
      // The later passes work on waypoints alone, so a template without one stops the build here
      // instead of leaving a gap in the network.
      if (!waypoint) throw eng::MissingReferenceError("the template '" + copy->name + "' carries no Waypoint");
      adjacentWaypoints[waypoint] = {};
      waypoint->id = nextId++;
      cellToWaypoint[{x, z}] = waypoint;
    }

  // Link pass: every cell to its -z and -x neighbours.
  for (int x = 0; x < W; ++x)
    for (int z = 0; z < L; ++z) {
      const city::CityCell& cell = cells.At(x, z);
      // Looking back in two directions is enough, since each link is recorded on both sides. The
      // scan order also fixes the order of every neighbour list: -z, -x, +z, +x, with absent ones
      // left out. A straight road along x therefore gets -x as its previous node and +x as its
      // next.
      ConnectAdjacentRoadTiles(model, cell, 0, -1, cellToWaypoint, adjacentWaypoints);
      ConnectAdjacentRoadTiles(model, cell, -1, 0, cellToWaypoint, adjacentWaypoints);
    }

  for (auto& [key, waypoint] : cellToWaypoint) {
    const std::vector<city::Waypoint*>& list = adjacentWaypoints[waypoint];
    // Replaces whatever list the template brought along; a road cell with no road neighbour gets
    // an empty one.
    waypoint->adjacentWaypoints.assign(list.begin(), list.end());
  }

  // Traffic pass over every active waypoint of the scene.
  eng::Scene* scene = gameObject().scene();
  for (city::Waypoint* waypoint : scene->FindObjectsOfType<city::Waypoint>()) {
    const auto& adj = waypoint->adjacentWaypoints;
    auto objectOf = [&](size_t i) { return &adj[i]->gameObject(); };
    if (auto* node = waypoint->gameObject().GetComponent<traffic::TrafficNode>()) {
      // A dead end is reported but still linked as far as possible: with one neighbour only
      // `previousNode` is set and `nextNode` keeps its value.
      if (adj.size() < 2)
        eng::Log::Warning("traffic node '" + waypoint->gameObject().name + "' (waypoint " +
                          std::to_string(waypoint->id) + ") has " + std::to_string(adj.size()) +
                          " adjacent waypoints; a node needs two");
      if (adj.size() > 0) node->previousNode = objectOf(0);
      if (adj.size() > 1) node->nextNode = objectOf(1);
    } else if (auto* junction = waypoint->gameObject().GetComponent<traffic::JunctionController>()) {
      if (adj.empty()) continue;
      // The ways fill up in list order. A T-junction without a -x neighbour gets -z, +z and +x as
      // ways 1 to 3, and `way4` is left untouched.
      junction->wayCount = static_cast<int>(adj.size());
      junction->way1 = objectOf(0);
      if (adj.size() >= 2) junction->way2 = objectOf(1);
      if (adj.size() >= 3) junction->way3 = objectOf(2);
      if (adj.size() == 4) junction->way4 = objectOf(3);
    }
  }
  eng::Log::Info("Complete");
}

void WaypointGenerator::ConnectAdjacentRoadTiles(const city::CityModel& model, const city::CityCell& cell, int dx,
                                                 int dz, CellToWaypoint& cellToWaypoint,
                                                 AdjacentWaypoints& adjacentWaypoints) const {
  int nx = cell.x + dx, nz = cell.z + dz;
  // Only the lower edges need a test, because the callers pass steps of 0 or -1.
  if (nx < 0 || nz < 0) return;
  if (cell.type != city::CellType::Road || !model.cells.IsRoad(nx, nz)) return;
  // Both cells are roads by now, and the placement pass gave every road cell a waypoint, so these
  // lookups find their entries.
  city::Waypoint* self = cellToWaypoint.at({cell.x, cell.z});
  city::Waypoint* neighbour = cellToWaypoint.at({nx, nz});
  adjacentWaypoints[self].push_back(neighbour);
  adjacentWaypoints[neighbour].push_back(self);
}

void WaypointGenerator::Clear() {
  eng::Scene* scene = gameObject().scene();
  if (!scene) return;
  // The `true` widens the search beyond the active waypoints that the traffic pass asks for.
  for (city::Waypoint* w : scene->FindObjectsOfType<city::Waypoint>(true)) {
    // Destroying one object can take others in this list with it, so those already gone are
    // skipped.
    if (w->IsDestroyed()) continue;
    if (city::GridCityBuilder::IsAuthoring()) scene->DestroyImmediate(w->gameObject());
    else eng::Destroy(&w->gameObject());
  }
}

ENG_REGISTER_COMPONENT(WaypointGenerator, "WaypointGenerator") {
  c.Base<city::CityBuilderListener>();
  c.Field("nodeTemplate", &WaypointGenerator::nodeTemplate);
  c.Field("wayControlTemplate", &WaypointGenerator::wayControlTemplate);
  c.Field("waypointParent", &WaypointGenerator::waypointParent);
  c.Field("waypointOffset", &WaypointGenerator::waypointOffset);
  c.Field("roadWidth", &WaypointGenerator::roadWidth);
  c.Field("nameInc", &WaypointGenerator::nameInc);
}

}  // namespace game
