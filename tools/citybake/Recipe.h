#pragma once
// A level recipe: the designer's description of a level's city, the source the bake starts from.
//   {"name": "level1", "district": "Harbour Ward", "seed": 7, "size": [32, 32], "cellSize": [10, 10], "theme": "themes/town.json",
//    "cityWall": true, "blockSize": [2, 5], "parkChance": 0.15, "grid": ["00000", "01110", ...],
//    "traffic": {"nodeTemplate": "city/traffic_node", "wayControlTemplate": "city/junction",
//                "roadWidth": 4.0, "waypointOffset": [0, 1, 0]},
//    "objects": [the level's own scene objects, ahead of the city; docs/citybake.md]}
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "packages/city/JsonLines.h"

namespace citybake {

// Limits that keep a bake within a few seconds and a few hundred MB (docs/citybake.md); a recipe
// outside them is refused before any work is done.
constexpr int kMaxGridCells = 80;            // cells along each side, generated or literal
constexpr float kMinCellSize = 2.0f;         // world units
constexpr float kMaxCellSize = 20.0f;        // world units
constexpr double kMaxCityExtent = 800.0;     // cells x cell size along each side, world units
constexpr float kMinRoadWidth = 0.5f;        // world units (the message says 0.5)
constexpr float kMaxRoadWidth = 20.0f;       // world units (the message says 20)
constexpr float kMaxWaypointOffset = 20.0f;  // each part, world units
// A theme's street proportions bind its recipes' lanes: a car of the widest kind (the van) on a
// lane keeps off the kerb, and its driver's look-ahead keeps off the oncoming lane.
constexpr float kWidestCar = 2.0f;    // world units across
constexpr float kLookMargin = 0.25f;  // world units the look-ahead reaches beyond each side of a car

struct Recipe {
  std::string file;
  std::string name;
  std::string district;  // the name the player sees (the scene's name, the level select's tile)
  int seed = 0;
  int width = 32, length = 32;
  eng::Vec2 cellSize{10, 10};  // the theme's street cell when the recipe gives none
  std::string theme = "themes/town.json";
  bool cityWall = false;
  int minBlock = 2, maxBlock = 5;
  float parkChance = 0.15f;
  std::vector<std::string> grid;
  std::string nodeTemplate = "city/traffic_node";
  std::string wayControlTemplate = "city/junction";
  float roadWidth = 4.0f;  // with a theme's street proportions and none given: a quarter of its carriageway
  eng::Vec3 waypointOffset{0, 1, 0};
  nlohmann::json objects = nlohmann::json::array();
  city::JsonLines lines;

  // The baked scene's name: the district when the recipe names one, else the level name.
  const std::string& SceneName() const { return district.empty() ? name : district; }

  // "recipe.json:12: field 'grid[3]': " for error messages.
  std::string Where(const std::string& path) const;
};

// Reads and checks a recipe file (the templates it names must exist under the content folder).
// Raises city::CityDataError naming the file, the field and the line.
Recipe ReadRecipe(const std::string& file);
Recipe ParseRecipe(const std::string& text, const std::string& file);

}  // namespace citybake
