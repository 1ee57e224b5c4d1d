// Baking a small city, sampling and paths, loading mesh files from scene data, and agents.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// A 60 x 60 block: ground with its top at y = 0, four 10 x 10 buildings 8 high, and a road
// (area 1) running along z through the middle (x in [-3, 3]).
struct Building {
  // The middle of the box: with a height of 8 and y = 4 the building stands on the ground at y =
  // 0.
  Vec3 center;
};
// Each footprint spans 10 to 20 units from the middle on both axes, which leaves the road and the
// strips along the edge free.
const Building kBuildings[] = {{{-15, 4, -15}}, {{15, 4, -15}}, {{-15, 4, 15}}, {{15, 4, 15}}};
// An area's number, not its mask: queries take 1 << kRoadArea, which is 2.
constexpr int kRoadArea = 1;

// Looks at x and z only, so a point on a roof counts as inside too. The margin shrinks the
// footprint: with 0.1 a point must be less than 4.9 from the centre on both axes, which lets path
// corners touch a wall.
bool InsideBuilding(const Vec3& p, float margin = 0) {
  for (const Building& b : kBuildings)
    if (std::fabs(p.x - b.center.x) < 5 - margin && std::fabs(p.z - b.center.z) < 5 - margin) return true;
  return false;
}

class NavMeshTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = &NewScene();
  }
  void TearDown() override {
    // Some tests point the content roots at their own data folder; this puts the fixture's back
    // for the next test.
    Content::SetRoots({testsupport::FixtureContent()});
    EngineTest::TearDown();
  }

  // The city as scene objects, the way a level carries it.
  void BuildCityObjects() {
    GameObject* ground = scene->CreateGameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {60, 1, 60};
    // The modifier is what marks an object for baking; with its defaults the ground is walkable.
    ground->AddComponent<NavMeshModifier>();
    for (const Building& b : kBuildings) {
      GameObject* g = scene->CreateGameObject("Building");
      g->transform().SetPosition(b.center);
      g->AddComponent<BoxCollider>()->size = {10, 8, 10};
      // Still collected, so that it cuts a hole in the ground, but its roof gives no walkable
      // surface.
      g->AddComponent<NavMeshModifier>()->walkable = false;
    }
    scene->CreateGameObject("Decoration")->AddComponent<BoxCollider>();  // not marked: not baked
  }

  NavMeshBuildSettings Settings() const {
    NavMeshBuildSettings s;
    // The 60 units of a side take more than three such tiles.
    s.tileSize = 64;  // 19.2 units: the block needs several tiles
    return s;
  }

  // Adds the city to the scene and bakes it, so it can be called once per scene: a second call
  // would double the objects and break the count of 5 (the ground and four buildings). The result
  // may be null, as a failed bake is only recorded as a failed expectation.
  std::shared_ptr<NavMeshAsset> BakeCity() {
    BuildCityObjects();
    NavMeshBuildInput input;
    EXPECT_EQ(NavMeshBuilder::CollectFromScene(*scene, input), 5);
    // Reaches from below the ground's surface to above it, so that the surface at y = 0 lies
    // inside the box.
    input.areaBoxes.push_back({{{-3, -1, -30}, {3, 1, 30}}, kRoadArea});
    std::string error;
    auto asset = NavMeshBuilder::Build(input, Settings(), error);
    EXPECT_TRUE(asset) << error;
    return asset;
  }

  NavMeshSystem& Nav() { return *scene->GetSystem<NavMeshSystem>(); }
  Scene* scene = nullptr;
};

TEST_F(NavMeshTest, BakedCityKeepsBuildingsOffTheMeshAndMarksTheRoad) {
  auto asset = BakeCity();
  ASSERT_TRUE(asset);
  EXPECT_GT(asset->tileCount(), 4);
  Nav().SetNavMesh(asset);

  NavMeshTriangulation tri = NavMesh::CalculateTriangulation();
  ASSERT_FALSE(tri.indices.empty());
  ASSERT_EQ(tri.areas.size() * 3, tri.indices.size());
  bool sawGround = false, sawRoad = false;
  for (size_t t = 0; t < tri.areas.size(); ++t) {
    // The centre is tested rather than the corners, because corners may lie right at a building's
    // edge.
    Vec3 c = (tri.vertices[tri.indices[t * 3]] + tri.vertices[tri.indices[t * 3 + 1]] +
              tri.vertices[tri.indices[t * 3 + 2]]) /
             3.0f;
    EXPECT_FALSE(InsideBuilding(c)) << "triangle centre " << c.x << "," << c.y << "," << c.z;
    EXPECT_LT(c.y, 1.0f);  // nothing on the roofs
    sawGround |= tri.areas[t] == 0;
    sawRoad |= tri.areas[t] == kRoadArea;
  }
  EXPECT_TRUE(sawGround);
  EXPECT_TRUE(sawRoad);

  NavMeshHit hit;
  // Inside a building: nothing within 1 unit; a wider search lands outside it.
  EXPECT_FALSE(NavMesh::SamplePosition({15, 0, 15}, hit, 1.0f, NavMesh::AllAreas));
  // A failed query also overwrites the hit, with an infinite position, so an old result cannot be
  // taken for a new one.
  EXPECT_FALSE(hit.hit);
  EXPECT_TRUE(std::isinf(hit.position.x));
  ASSERT_TRUE(NavMesh::SamplePosition({15, 0, 15}, hit, 20.0f, NavMesh::AllAreas));
  EXPECT_FALSE(InsideBuilding(hit.position));
  // The middle of a building is 5 units from its nearest wall.
  EXPECT_GE(hit.distance, 5.0f);

  // Near the road: found with the road's mask, and its area is reported.
  ASSERT_TRUE(NavMesh::SamplePosition({0.5f, 1, 0}, hit, 2.0f, 1 << kRoadArea));
  // The hit reports the area as a bit, so it compares directly with the mask that was asked for.
  EXPECT_EQ(hit.mask, 1 << kRoadArea);
  EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
  // Area masks filter: ground-only sampling on the road moves off it; road-only far from it fails.
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 10.0f, 1));
  // Mask 1 is area 0, the plain ground. The road's edge is 3 units from its middle; 2.5 leaves
  // room for the coarseness of the mesh.
  EXPECT_EQ(hit.mask, 1);
  EXPECT_GT(std::fabs(hit.position.x), 2.5f);
  // The point is on the ground, but the road's edge is 22 units away. The next query fails because
  // no polygon has area 5.
  EXPECT_FALSE(NavMesh::SamplePosition({-25, 0, 0}, hit, 5.0f, 1 << kRoadArea));
  EXPECT_FALSE(NavMesh::SamplePosition({-25, 0, 0}, hit, 5.0f, 1 << 5));
}

TEST_F(NavMeshTest, PathsGoAroundBuildings) {
  Nav().SetNavMesh(BakeCity());
  NavMeshPath path;
  // From south of the south-west building to north of it, at its x.
  ASSERT_TRUE(NavMesh::CalculatePath({-15, 0, -25}, {-15, 0, -5}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  // Even hugging the walls, the way round is about 7.1 + 10 + 7.1 = 24.1 units, so 22 separates it
  // clearly from the straight line.
  EXPECT_GT(path.Length(), 22.0f);  // the straight line of 20 units goes through the building
  for (const Vec3& c : path.corners) EXPECT_FALSE(InsideBuilding(c, 0.1f));
  EXPECT_FALSE(NavMesh::CalculatePath({-15, 0, -25}, {15, 0, 15}, NavMesh::AllAreas, path));  // target inside
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(NavMeshTest, MeshFileRoundTripsThroughSceneData) {
  auto asset = BakeCity();
  ASSERT_TRUE(asset);
  std::filesystem::create_directories(dataDir + "/navmesh");
  std::string error;
  ASSERT_TRUE(asset->Save(dataDir + "/navmesh/city.nav", error)) << error;
  Content::SetRoots({dataDir});
  {  // the same input bakes to the same bytes
    // The objects are already in the scene, so the input is collected again here instead of
    // through BakeCity, which would add them twice.
    NavMeshBuildInput input;
    NavMeshBuilder::CollectFromScene(*scene, input);
    input.areaBoxes.push_back({{{-3, -1, -30}, {3, 1, 30}}, kRoadArea});
    ASSERT_TRUE(NavMeshBuilder::Build(input, Settings(), error)->Save(dataDir + "/navmesh/again.nav", error));
    auto bytes = [](const std::string& f) {
      std::ifstream in(f, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(dataDir + "/navmesh/city.nav"), bytes(dataDir + "/navmesh/again.nav"));
  }

  Nav().SetNavMesh(asset);
  // Taken while the asset handed over directly is in use, to compare with the mesh read back from
  // the file.
  size_t bakedTriangles = NavMesh::CalculateTriangulation().areas.size();
  Scene& level = engine->NewEmptyScene("level");
  // Added with no file named: an error in the log and no mesh.
  auto* unnamed = level.CreateGameObject("Unnamed")->AddComponent<NavMeshData>();
  EXPECT_FALSE(unnamed->loaded());
  EXPECT_TRUE(Log::Contains("NavMeshData on object 'Unnamed': no navigation mesh file is named"));
  // Scene data fills the field before the component is created.
  auto* named = new NavMeshData();
  // The mesh is loaded as the component is added, with no frame run in between, so the name has to
  // be there first.
  named->file = "navmesh/city.nav";
  // The object takes ownership; named only looks at the component from here on.
  level.CreateGameObject("LevelMesh")->AddComponent(std::unique_ptr<Component>(named));
  ASSERT_TRUE(named->loaded());
  EXPECT_EQ(NavMesh::CalculateTriangulation().areas.size(), bakedTriangles);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 2.0f, NavMesh::AllAreas));
}

TEST_F(NavMeshTest, MissingBrokenOrEmptyMeshesGiveFailedQueriesNotCrashes) {
  std::filesystem::create_directories(dataDir + "/navmesh");
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // anything reads it.
  std::ofstream(dataDir + "/navmesh/broken.nav") << "not a mesh";
  Content::SetRoots({dataDir});
  struct Case {
    const char* file;
    const char* logged;
  };
  const Case cases[] = {{"navmesh/missing.nav", "cannot open"},
                        {"navmesh/broken.nav", "is not a navigation mesh file"},
                        {"../outside.nav", "must be a relative path inside the content folder"}};
  for (const Case& c : cases) {
    // Every case uses the same object name, so a message left from the case before could satisfy
    // the checks.
    Log::Clear();
    GameObject* g = scene->CreateGameObject("LevelMesh");
    auto* data = new NavMeshData();
    data->file = c.file;
    g->AddComponent(std::unique_ptr<Component>(data));
    EXPECT_FALSE(data->loaded()) << c.file;
    EXPECT_TRUE(Log::Contains("NavMeshData on object 'LevelMesh'")) << c.file;
    EXPECT_TRUE(Log::Contains(c.file)) << c.file;
    EXPECT_TRUE(Log::Contains(c.logged)) << c.file;
  }
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 100, NavMesh::AllAreas));
  EXPECT_TRUE(std::isinf(hit.position.y));
  EXPECT_TRUE(NavMesh::CalculateTriangulation().vertices.empty());

  std::string error;
  // Baking nothing is not an error: it gives an asset that holds no mesh, and queries on it must
  // fail just as they do with no asset at all.
  auto empty = NavMeshBuilder::Build(NavMeshBuildInput{}, NavMeshBuildSettings{}, error);
  ASSERT_TRUE(empty) << error;
  EXPECT_TRUE(empty->empty());
  Nav().SetNavMesh(empty);
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 100, NavMesh::AllAreas));
  EXPECT_TRUE(NavMesh::CalculateTriangulation().indices.empty());
  GameObject* walker = scene->CreateGameObject("Walker");
  auto* agent = walker->AddComponent<NavMeshAgent>();
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
  EXPECT_FALSE(agent->Warp({1, 0, 1}));
  // Frames must also pass quietly for an agent that never got a place on a mesh.
  Step(5);
  EXPECT_EQ(agent->remainingDistance(), 0.0f);
}

TEST_F(NavMeshTest, WarpPlacesTheAgentOnTheMesh) {
  Nav().SetNavMesh(BakeCity());
  GameObject* walker = scene->CreateGameObject("Walker");
  // Set before the agent is added, because the agent takes its place on the mesh at that moment.
  walker->transform().SetPosition({-25, 0, -25});
  auto* agent = walker->AddComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->isOnNavMesh());
  // The target is half a unit above the ground; the agent is put down on the mesh, so y comes out
  // near 0.
  ASSERT_TRUE(agent->Warp({25, 0.5f, -25}));
  EXPECT_NEAR(walker->transform().position().x, 25, 0.01f);
  EXPECT_NEAR(walker->transform().position().y, 0, 0.3f);
  EXPECT_NEAR(agent->nextPosition().z, -25, 0.01f);
  EXPECT_FALSE(agent->Warp({15, 4, 15}));  // inside a building: stays where it was
  EXPECT_NEAR(walker->transform().position().x, 25, 0.01f);
}

TEST_F(NavMeshTest, AgentWalksToItsDestinationAndStopsWithinStoppingDistance) {
  Nav().SetNavMesh(BakeCity());
  GameObject* walker = scene->CreateGameObject("Walker");
  walker->transform().SetPosition({-15, 0, -25});
  auto* agent = walker->AddComponent<NavMeshAgent>();
  agent->speed = 6;
  agent->stoppingDistance = 1.0f;
  EXPECT_EQ(agent->remainingDistance(), 0.0f);
  const Vec3 target{-15, 0, -5};  // behind the building
  ASSERT_TRUE(agent->SetDestination(target));
  // The path is not there yet when SetDestination returns. Until it is, the remaining distance is
  // infinite, so the usual test against stoppingDistance cannot report an early arrival.
  EXPECT_TRUE(agent->pathPending());
  EXPECT_TRUE(std::isinf(agent->remainingDistance()));

  float firstRemaining = -1;
  int frames = 0;
  // Ten seconds at most; at 6 units a second the way of some 25 units takes about four. Running
  // out leaves frames at 600, which the check after the loop reports.
  for (; frames < 600; ++frames) {
    Step(1);
    if (agent->pathPending()) continue;
    // The first distance known after the path arrives is close to the length of the whole path.
    if (firstRemaining < 0) firstRemaining = agent->remainingDistance();
    EXPECT_FALSE(InsideBuilding(walker->transform().position(), 0.2f));
    if (agent->remainingDistance() <= agent->stoppingDistance) break;
  }
  ASSERT_LT(frames, 600) << "never arrived; " << agent->remainingDistance() << " left";
  EXPECT_GT(firstRemaining, 22.0f);  // around the building, not through it
  // The stopping distance of 1, with 0.2 to spare.
  EXPECT_LE(Distance(walker->transform().position(), target), 1.2f);
  Step(60);  // it stays stopped and keeps reporting what is left
  EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance + 0.2f);
  EXPECT_LT(agent->velocity().Length(), 0.1f);
  EXPECT_LT(agent->desiredVelocity().Length(), 0.1f);
}

TEST_F(NavMeshTest, AgentWithoutPositionUpdatesLeavesMovingToTheGame) {
  Nav().SetNavMesh(BakeCity());
  GameObject* walker = scene->CreateGameObject("Walker");
  walker->transform().SetPosition({-25, 0, 0});
  auto* agent = walker->AddComponent<NavMeshAgent>();
  agent->updatePosition = false;
  agent->updateRotation = false;
  ASSERT_TRUE(agent->SetDestination({-25, 0, 20}));
  Step(30);
  EXPECT_NEAR(walker->transform().position().z, 0, 1e-4f);  // the object stays
  EXPECT_GT(agent->desiredVelocity().z, 1.0f);              // the agent wants to go north
  EXPECT_EQ(walker->transform().rotation(), Quat::Identity());
  walker->transform().SetPosition({-25, 0, 10});  // the game moves it
  // One frame is enough for the agent to take over the object's new place; from z = 10 the target
  // at 20 is 10 units off.
  Step(1);
  EXPECT_NEAR(agent->nextPosition().z, 10, 0.5f);
  EXPECT_LT(agent->remainingDistance(), 10.5f);
}

TEST_F(NavMeshTest, AgentsSteerAroundObstacles) {
  Nav().SetNavMesh(BakeCity());
  GameObject* post = scene->CreateGameObject("Post");
  post->transform().SetPosition({-25, 0, 5});
  post->AddComponent<NavMeshObstacle>()->radius = 1.0f;
  GameObject* walker = scene->CreateGameObject("Walker");
  walker->transform().SetPosition({-25, 0, -5});
  auto* agent = walker->AddComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination({-25, 0, 15}));
  float closest = 1e9f;
  // The straight line to the target runs through the post. The loop has no early end, so the
  // closest approach covers the whole walk and the agent has time to arrive.
  for (int i = 0; i < 600; ++i) {
    Step(1);
    Vec3 d = walker->transform().position() - post->transform().position();
    // Height is left out, as only the distance on the ground tells whether the two overlap.
    closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
  }
  // The radii add up to 1.5; the lower bound tolerates a slight overlap while steering.
  EXPECT_GT(closest, 1.2f);  // radii 0.5 + 1.0: it went round, not through
  EXPECT_LT(Distance(walker->transform().position(), {-25, 0, 15}), 1.0f);
  EXPECT_NEAR(post->transform().position().z, 5, 1e-4f);  // obstacles are never pushed
}

}  // namespace
