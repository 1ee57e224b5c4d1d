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

struct CityTheme {
  std::string file;
  std::map<std::string, std::vector<ThemeVisual>> markers;
  std::string lighting;  // template name, empty for none

  // Reads and checks a theme content file: every template must exist and every rule class be
  // registered. Raises CityDataError naming the file, field and line.
  static CityTheme Load(const std::string& contentName);
  static CityTheme Parse(const std::string& text, const std::string& file);
};

}  // namespace city
