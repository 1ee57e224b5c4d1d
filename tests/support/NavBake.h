#pragma once
// Navigation meshes baked for a test and handed to its scene's navigation system; a bake that
// fails fails the test.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSystem.h"

namespace testsupport {

inline void BakeNavMesh(eng::Scene& s, const eng::NavMeshBuildInput& input,
                        const eng::NavMeshBuildSettings& settings = {}) {
  std::string error;
  auto mesh = eng::NavMeshBuilder::Build(input, settings, error);
  ASSERT_TRUE(mesh) << error;
  s.GetSystem<eng::NavMeshSystem>()->SetNavMesh(mesh);
}

// The scene's own walkable and blocking objects (NavMeshModifier), as the level bake takes them.
inline void BakeSceneNavMesh(eng::Scene& s) {
  eng::NavMeshBuildInput input;
  eng::NavMeshBuilder::CollectFromScene(s, input);
  BakeNavMesh(s, input);
}

// A flat square of navigation mesh, `half` units to each side of the origin, top at y = 0;
// `cellSize` 0 keeps the default cells.
inline void BakeFlatGround(eng::Scene& s, float half, float cellSize = 0) {
  eng::NavMeshBuildInput input;
  input.AddBox({-half, -1, -half}, {half, 0, half});
  eng::NavMeshBuildSettings settings;
  if (cellSize > 0) {
    settings.cellSize = cellSize;
    settings.tileSize = 64;
  }
  BakeNavMesh(s, input, settings);
}

}  // namespace testsupport
