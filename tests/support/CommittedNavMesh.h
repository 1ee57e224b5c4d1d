#pragma once
// Test scenes ship a baked navigation mesh next to them (content/scenes/NAME.navmesh). This
// bakes the active scene again and checks the committed file still matches it; with
// CITYGAME_WRITE_NAVMESH=1 in the environment it rewrites the file instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/nav/NavMeshBuilder.h"

namespace testsupport {

inline void ExpectCommittedNavMeshMatchesScene(eng::Scene& scene, const std::string& navmeshFile) {
  eng::NavMeshBuildInput input;
  EXPECT_GT(eng::NavMeshBuilder::CollectFromScene(scene, input), 5);
  std::string error;
  auto mesh = eng::NavMeshBuilder::Build(input, eng::NavMeshBuildSettings{}, error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_GT(mesh->polygonCount(), 10);
  std::string path = std::string(CITYGAME_CONTENT_DIR) + "/" + navmeshFile;
  if (const char* w = std::getenv("CITYGAME_WRITE_NAVMESH"); w && std::string(w) == "1") {
    ASSERT_TRUE(mesh->Save(path, error)) << error;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_TRUE(committed.str() == mesh->Serialize())
      << "content/" << navmeshFile << " is out of date; run the tests with CITYGAME_WRITE_NAVMESH=1";
}

}  // namespace testsupport
