#pragma once
// What the navigation-mesh bake needs from a level: ground slabs people walk on (roads,
// sidewalks, parks) and volumes nobody walks through (buildings, walls, poles, trunks).
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace citybake {

struct Box {
  eng::Vec3 min, max;  // world axis-aligned bounds
};

struct NavBakeGeometry {
  std::vector<Box> walkable;  // tops are walkable surfaces
  std::vector<Box> blocked;   // marked as no area before erosion
  Box bounds;
};

// Collects the solid box colliders of the scene, but for those of the objects in `leaveOut`. A
// collider no taller than `maxStep` (world units) is ground; anything taller blocks. Triggers are
// left out.
NavBakeGeometry CollectNavGeometry(const eng::Scene& scene, const std::set<const eng::GameObject*>& leaveOut = {},
                                   float maxStep = 0.5f);

struct NavBakeResult {
  bool baked = false;  // false when the bake failed (see note)
  int polygons = 0;
  std::vector<unsigned char> blob;
  std::string note;
};

// Bakes the level's navigation mesh from the collected geometry: ground slabs walkable,
// blocked volumes solid and kept off the mesh.
NavBakeResult BakeNavigationMesh(const NavBakeGeometry& g);

}  // namespace citybake
