#pragma once
// The city builder: lays out the street grid (from a seed or a literal grid), emits a marker per
// cell, dresses the markers with the theme's visuals (asking the rules named there) and tells the
// listener components on its own object about each step. It builds only when asked (Build), at
// authoring time; a level scene keeps the result and switches this object off.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "packages/city/BuildRandom.h"
#include "packages/city/CityModel.h"
#include "packages/city/CityTheme.h"
#include "packages/city/Marker.h"
#include "packages/city/RuleInstances.h"

namespace city {

class CityBuilderListener;

class GridCityBuilder : public eng::Component {
 public:
  // Layout ---------------------------------------------------------------------------------
  int width = 32, length = 32;  // cells along x and z
  eng::Vec2 cellSize{10, 10};   // world units along x and z
  int seed = 0;
  bool cityWall = false;
  int minBlock = 2, maxBlock = 5;  // cells between parallel roads
  float parkChance = 0.15f;        // [0, 1]
  std::vector<std::string> grid;   // literal grid rows (digits 0..5); used instead of a seed when set
  // Dressing ---------------------------------------------------------------------------------
  std::string theme = "themes/town.json";  // content file of the theme
  eng::Ref<eng::GameObject> cityParent;    // placed visuals become its children (a root "City" when unset)

  // Builds a new city, replacing the one this builder made before. Raises CityDataError for a
  // bad theme and LiteralGridError for a bad literal grid, before anything is placed.
  void Build();
  // Builds from a model made elsewhere (tests, tools); the theme is still loaded from `theme`.
  void BuildModel(CityModel model);
  // Destroys every object this builder placed and tells the listeners.
  void DestroyCity();

  const CityModel& model() const { return model_; }
  const std::vector<Marker>& markers() const { return markers_; }
  // Reports the share done of the dressing step ([0, 1]), for progress displays of long builds.
  std::function<void(float)> progress;

  // While authoring, objects are destroyed at once; while the game runs, at the end of the frame.
  static void SetAuthoring(bool authoring);
  static bool IsAuthoring();

 private:
  CityModel MakeModel() const;
  std::vector<Marker> EmitMarkers() const;
  void PlaceVisuals(const CityTheme& theme, eng::Transform& parent);
  std::vector<CityBuilderListener*> Listeners() const;

  CityModel model_;
  std::vector<Marker> markers_;
  BuildRandom random_;
};

}  // namespace city
