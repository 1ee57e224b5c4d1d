#pragma once
// The bake report (docs/citybake.md describes the format) and the top-down map picture.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "packages/city/GridCityBuilder.h"

namespace citybake {

struct TrafficEntry {
  const eng::GameObject* object = nullptr;
  int cellX = 0, cellZ = 0;
  bool isNode = false;
  std::string name;
  int id = 0;
  std::vector<int> adjacent;
  int previous = 0, next = 0;  // nodes; 0 for none
  float widthDistance = 0;
  int wayCount = 0;            // junctions
  int ways[4] = {0, 0, 0, 0};  // junctions: ids of ways 1..4, 0 for none
};

// Every waypoint of the scene in identifier order, with its cell worked out from its position.
std::vector<TrafficEntry> CollectTraffic(const eng::Scene& scene, const city::CityModel& model,
                                         const eng::Vec3& offset);

nlohmann::json MakeReport(const eng::Scene& scene, const city::GridCityBuilder& builder,
                          const std::vector<TrafficEntry>& traffic, const nlohmann::json& summary);
// One line per cell, traffic object and visual.
std::string ReportText(const nlohmann::json& report);

// Top-down picture, +x to the right and +z up; returns the PNG bytes (empty on failure).
// What the map draws a placed visual as, from its template name: a whole word of the file name
// ("city/tree", "city/park_tree" are trees, "city/street_light" a light, never a tree because
// "street" holds the letters of "tree").
enum class MapMark { None, Tree, Light };
MapMark MapMarkOf(const std::string& templateName);

std::vector<unsigned char> DrawMap(const eng::Scene& scene, const city::CityModel& model,
                                   const std::vector<TrafficEntry>& traffic);

// The level select's picture of the level: the same ground and buildings, no traffic or street
// furniture, at about kTilePicturePixels along the longer side (PNG bytes, empty on failure).
constexpr int kTilePicturePixels = 160;
std::vector<unsigned char> DrawTilePicture(const eng::Scene& scene, const city::CityModel& model);

}  // namespace citybake
