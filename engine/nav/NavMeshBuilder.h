#pragma once
// Bakes navigation meshes with Recast (authoring tools, tests). Deterministic for its input.
#include <memory>
#include <string>

#include "engine/nav/NavMeshAsset.h"
#include "engine/nav/NavMeshTypes.h"

namespace eng {

class Scene;

class NavMeshBuilder {
 public:
  // The mesh, or nullptr with `error` set. Input with nothing walkable gives an empty mesh.
  static std::shared_ptr<NavMeshAsset> Build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings,
                                             std::string& error);
  // Adds the geometry of the scene's static colliders under a NavMeshModifier: walkable ones as
  // ground of the modifier's area, non-walkable ones as solid triangles plus a blocker box.
  // Returns how many colliders were taken.
  static int CollectFromScene(const Scene& scene, NavMeshBuildInput& out);
};

}  // namespace eng
