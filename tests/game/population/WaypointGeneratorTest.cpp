// The road waypoint network on small literal grids: identifiers, adjacency order, names, node
// links and junction ways.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/population/WaypointGenerator.h"
#include "packages/city/GridCityBuilder.h"
#include "packages/traffic/JunctionController.h"
#include "packages/traffic/TrafficNode.h"
#include "support/CityGrids.h"
#include "support/EngineFixture.h"

namespace {

using testsupport::CityFromRows;

// Road column x = 0 (z 0..8), road row z = 4 (x 0..4), road column x = 2 (z 2..6) and an
// isolated road cell at (4, 8). Rows are drawn with +z up.
const std::vector<std::string> kTown = {
    "01110",  // z = 8
    "01111",  // z = 7
    "01011",  // z = 6
    "01011",  // z = 5
    "00000",  // z = 4
    "01011",  // z = 3
    "01011",  // z = 2
    "01111",  // z = 1
    "01111",  // z = 0
};

class WaypointGeneratorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    city::GridCityBuilder::SetAuthoring(true);
    scene = &NewScene();
    builderObject = scene->CreateGameObject("GridTownBuilder");
    parent = scene->CreateGameObject("Waypoints");
    generator = builderObject->AddComponent<game::WaypointGenerator>();
    generator->nodeTemplate = eng::TemplateRef::Named("traffic/node");
    generator->wayControlTemplate = eng::TemplateRef::Named("traffic/junction");
    generator->waypointParent = parent;
  }
  void TearDown() override {
    city::GridCityBuilder::SetAuthoring(false);
    EngineTest::TearDown();
  }

  // Waypoints by identifier.
  std::map<int, city::Waypoint*> ById() const {
    std::map<int, city::Waypoint*> out;
    for (city::Waypoint* w : scene->FindObjectsOfType<city::Waypoint>()) out[w->id] = w;
    return out;
  }
  static std::vector<int> Adjacent(const city::Waypoint& w) {
    std::vector<int> ids;
    for (const auto& a : w.adjacentWaypoints) ids.push_back(a ? a->id : -1);
    return ids;
  }
  static int IdOf(const eng::Ref<eng::GameObject>& g) { return g ? g->GetComponent<city::Waypoint>()->id : 0; }

  eng::Scene* scene = nullptr;
  eng::GameObject* builderObject = nullptr;
  eng::GameObject* parent = nullptr;
  game::WaypointGenerator* generator = nullptr;
};

TEST_F(WaypointGeneratorTest, IdentifiersNamesAndAdjacencyFollowTheScan) {
  generator->BuildCityWaypoints(CityFromRows(kTown));
  auto w = ById();
  ASSERT_EQ(w.size(), 18u);
  EXPECT_EQ(w.begin()->first, 1);
  EXPECT_EQ(w.rbegin()->first, 18);

  struct Expect {
    int id;
    bool node;
    const char* name;  // junctions keep the template's name
    std::vector<int> adjacent;
  };
  const Expect table[] = {
      {1, false, "Junction", {2}},  // (0, 0) dead end on the border
      {2, true, "1", {1, 3}},       // (0, 1)
      {3, true, "2", {2, 4}},
      {4, true, "3", {3, 5}},              // three straights between two junctions
      {5, false, "Junction", {4, 6, 10}},  // (0, 4) T: -z, +z, +x
      {6, true, "1", {5, 7}},              // first straight after a junction is "1"
      {7, true, "2", {6, 8}},
      {8, true, "3", {7, 9}},
      {9, false, "Junction", {8}},    // (0, 8) dead end on the far border
      {10, true, "1", {5, 13}},       // (1, 4) straight along x: -x first
      {11, false, "Junction", {12}},  // (2, 2) dead end
      {12, true, "1", {11, 13}},
      {13, false, "Junction", {12, 10, 14, 16}},  // (2, 4) crossing: -z, -x, +z, +x
      {14, true, "1", {13, 15}},
      {15, false, "Junction", {14}},
      {16, true, "1", {13, 17}},
      {17, false, "Junction", {16}},  // (4, 4) dead end on the +x border
      {18, false, "Junction", {}},    // (4, 8) isolated
  };
  for (const Expect& e : table) {
    SCOPED_TRACE("waypoint " + std::to_string(e.id));
    city::Waypoint& wp = *w.at(e.id);
    EXPECT_EQ(wp.gameObject().name, e.name);
    EXPECT_EQ(wp.gameObject().GetComponent<traffic::TrafficNode>() != nullptr, e.node);
    EXPECT_EQ(Adjacent(wp), e.adjacent);
    EXPECT_EQ(wp.transform().parent(), &parent->transform());
  }
  EXPECT_TRUE(eng::Log::Contains("Complete"));
}

TEST_F(WaypointGeneratorTest, NodesLinkLowerToHigherAndJunctionsListTheirWays) {
  generator->roadWidth = 2.5f;
  generator->BuildCityWaypoints(CityFromRows(kTown));
  auto w = ById();

  struct NodeLinks {
    int id, previous, next;
  };
  for (NodeLinks n : {NodeLinks{2, 1, 3}, NodeLinks{8, 7, 9}, NodeLinks{10, 5, 13}, NodeLinks{16, 13, 17}}) {
    auto* node = w.at(n.id)->gameObject().GetComponent<traffic::TrafficNode>();
    EXPECT_EQ(IdOf(node->previousNode), n.previous) << n.id;
    EXPECT_EQ(IdOf(node->nextNode), n.next) << n.id;
    EXPECT_FLOAT_EQ(node->widthDistance, 2.5f);
    EXPECT_EQ(node->mode, traffic::NodeMode::TwoWay);
  }

  struct Ways {
    int id, count, w1, w2, w3, w4;
  };
  const Ways table[] = {
      {1, 1, 2, 0, 0, 0},       // dead end: only way 1
      {5, 3, 4, 6, 10, 0},      // T open to -z, +z, +x
      {13, 4, 12, 10, 14, 16},  // crossing: -z, -x, +z, +x
      {18, 9, 0, 0, 0, 0},      // isolated: the template's way count, no ways
  };
  for (const Ways& e : table) {
    auto* j = w.at(e.id)->gameObject().GetComponent<traffic::JunctionController>();
    ASSERT_NE(j, nullptr) << e.id;
    EXPECT_EQ(j->wayCount, e.count) << e.id;
    EXPECT_EQ(IdOf(j->way1), e.w1) << e.id;
    EXPECT_EQ(IdOf(j->way2), e.w2) << e.id;
    EXPECT_EQ(IdOf(j->way3), e.w3) << e.id;
    EXPECT_EQ(IdOf(j->way4), e.w4) << e.id;
  }
}

TEST_F(WaypointGeneratorTest, CopiesStandOnTheCellsWithTheOffset) {
  generator->waypointOffset = {0.5f, 1, -2};
  generator->BuildCityWaypoints(CityFromRows({"000", "101"}, {10, 6}));  // z = 1 row, then z = 0
  // Road cells in scan order: (0, 1), (1, 0), (1, 1), (2, 1).
  std::map<int, eng::Vec3> expected = {{1, {0.5f, 1, 4}}, {2, {10.5f, 1, -2}}, {3, {10.5f, 1, 4}}, {4, {20.5f, 1, 4}}};
  auto w = ById();
  ASSERT_EQ(w.size(), expected.size());
  for (auto& [id, p] : expected) {
    eng::Vec3 got = w.at(id)->transform().position();
    EXPECT_NEAR(got.x, p.x, 1e-4f) << id;
    EXPECT_NEAR(got.y, p.y, 1e-4f) << id;
    EXPECT_NEAR(got.z, p.z, 1e-4f) << id;
    EXPECT_EQ(w.at(id)->transform().rotation(), eng::Quat::Identity());
  }
}

TEST_F(WaypointGeneratorTest, NameCounterIsKeptAcrossBuildsAndOnlyJunctionsResetIt) {
  generator->nameInc = 5;
  generator->BuildCityWaypoints(CityFromRows({"111", "111"}));
  EXPECT_TRUE(ById().empty());
  EXPECT_EQ(generator->nameInc, 5);  // no reset at the start of a build
  EXPECT_TRUE(eng::Log::Contains("Complete"));

  // Two roads along x: column x = 1 has straights at z = 0 and z = 2 with a house between them,
  // and column x = 2 carries on; only the junctions at x = 0 and x = 3 reset the count.
  generator->BuildCityWaypoints(CityFromRows({"0000", "1111", "0000"}));
  std::vector<std::string> names;
  for (auto& [id, w] : ById())
    if (w->gameObject().GetComponent<traffic::TrafficNode>()) names.push_back(w->gameObject().name);
  EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(generator->nameInc, 1);  // the last road cell of a scan is always a junction
}

TEST_F(WaypointGeneratorTest, RunsInsideTheBuildersMarkersNotificationAndRelinksEarlierWaypoints) {
  auto* builder = builderObject->AddComponent<city::GridCityBuilder>();
  builder->theme = "themes/empty.json";
  builder->grid = {"000"};
  builder->Build();
  auto w = ById();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(Adjacent(*w.at(2)), (std::vector<int>{1, 3}));

  // A second build adds a network of its own; identifiers start again at 1 and the earlier
  // waypoints stay (nothing clears them but Clear).
  builder->grid = {"0", "0"};
  builder->Build();
  EXPECT_EQ(scene->FindObjectsOfType<city::Waypoint>().size(), 5u);
  generator->Clear();
  EXPECT_TRUE(scene->FindObjectsOfType<city::Waypoint>(true).empty());
}

TEST_F(WaypointGeneratorTest, ForeignNodeWithTooFewNeighboursIsReportedAndKeepsWhatItHas) {
  eng::GameObject* stray = eng::Instantiate(generator->nodeTemplate, {500, 0, 500}, eng::Quat::Identity());
  generator->BuildCityWaypoints(CityFromRows({"000"}));
  auto* node = stray->GetComponent<traffic::TrafficNode>();
  EXPECT_FALSE(node->previousNode);
  EXPECT_FALSE(node->nextNode);
  EXPECT_TRUE(eng::Log::Contains("has 0 adjacent waypoints; a node needs two"));
  EXPECT_TRUE(eng::Log::Contains("Complete"));
}

}  // namespace
