// The navigation meshes committed next to the test scenes (content/scenes/NAME.navmesh): each is
// byte for byte what baking its scene NAME.json gives today. The fresh bake is written to the
// build folder, never over the committed file, so a stale mesh is re-baked by copying it over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "support/GameContentFixture.h"

namespace {

namespace fs = std::filesystem;

// The scenes that ship a baked navigation mesh: NAME for every content/scenes/NAME.navmesh.
std::vector<std::string> ScenesWithACommittedNavMesh() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(CITYGAME_CONTENT_DIR) / "scenes"))
    if (entry.path().extension() == ".navmesh") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string BytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class SceneNavMeshTest : public testsupport::GameContentTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SceneNavMeshTest, CommittedNavMeshMatchesItsScene) {
  const std::string scene = "scenes/" + GetParam() + ".json";
  const std::string navmesh = "scenes/" + GetParam() + ".navmesh";
  engine->LoadSceneFileNow(eng::Content::PathOf(scene));

  // The scene hands this very file to its navigation system.
  std::vector<std::string> named;
  for (eng::NavMeshData* data : engine->activeScene()->FindObjectsOfType<eng::NavMeshData>(true))
    named.push_back(data->file);
  EXPECT_EQ(named, std::vector<std::string>{navmesh});

  eng::NavMeshBuildInput input;
  EXPECT_GT(eng::NavMeshBuilder::CollectFromScene(*engine->activeScene(), input), 5);
  std::string error;
  auto mesh = eng::NavMeshBuilder::Build(input, eng::NavMeshBuildSettings{}, error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_GT(mesh->polygonCount(), 10);

  const fs::path fresh = fs::path(CITYGAME_TEST_BAKES) / navmesh;
  const fs::path committed = fs::path(CITYGAME_CONTENT_DIR) / navmesh;
  fs::create_directories(fresh.parent_path());
  ASSERT_TRUE(mesh->Save(fresh.string(), error)) << error;
#if !defined(__x86_64__)
  // The committed meshes are x86-64 bakes; another processor's compiler rounds a few vertex
  // heights differently, so its bake is compared by what it answers (BakePortabilityTest), not
  // by its bytes.
  GTEST_SKIP() << "content/" << navmesh << " is an x86-64 bake; this processor bakes its own";
#endif
  EXPECT_TRUE(BytesOf(committed) == mesh->Serialize())
      << "content/" << navmesh << " no longer matches content/" << scene
      << " (its ground, walls or the bake settings changed). Re-bake it by copying the fresh bake over it:\n"
      << "  cp " << fresh.string() << " " << committed.string();
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneNavMeshTest, ::testing::ValuesIn(ScenesWithACommittedNavMesh()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
