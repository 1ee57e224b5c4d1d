#pragma once
// Theme data: per marker name, the visuals to place there. A content file:
//   {"markers": {"Road_S": [{"template": "city/road_s", "selectionRule": "StraightRoadRule",
//                            "consume": true, "chance": 1.0,
//                            "offset": {"position": [x,y,z], "rotation": {"euler": [x,y,z]},
//                                       "scale": [x,y,z]},
//                            "transformRule": "ZebraCrossingTransformRule"}, ...]}}
// Visuals of a marker are tried in list order; "consume" stops the list once that visual is placed.
// "lighting" (optional) names the template of the district's light: its sun, sky, ambient, fog
// and whether the lights are on (RenderSettings); the bake puts one copy into the level scene.
// "street" (optional), {"cellSize": 14, "carriageway": 9.8}: the proportions its pieces are made
// for, which bind the recipes that use the theme (docs/citybake.md).
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "packages/city/CityDataError.h"

namespace city {

struct ThemeVisual {
  std::string templateName;
  eng::TemplateRef templateRef;
  eng::Vec3 offsetPosition;
  eng::Quat offsetRotation;
  eng::Vec3 offsetScale = eng::Vec3::One();
  std::string selectionRule;  // class name, empty for none
  std::string transformRule;  // class name, empty for none
  float chance = 1.0f;        // [0, 1], consulted only when there is no selection rule
  bool consume = false;
};

// The proportions of a district's streets: the cell its road pieces, lots and parks fill, and the
// asphalt between the kerbs of a straight road.
struct StreetProfile {
  float cellSize = 0;     // world units along x and z; 0 when the theme does not say
  float carriageway = 0;  // world units
  bool given() const { return cellSize > 0; }
};

struct CityTheme {
  std::string file;
  StreetProfile street;
  std::map<std::string, std::vector<ThemeVisual>> markers;
  std::string lighting;  // template name, empty for none

  // Reads and checks a theme content file: every template must exist and every rule class be
  // registered. Raises CityDataError naming the file, field and line.
  static CityTheme Load(const std::string& contentName);
  static CityTheme Parse(const std::string& text, const std::string& file);
};

}  // namespace city
