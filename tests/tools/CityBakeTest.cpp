// citybake end to end: byte-identical bakes, clear errors for bad recipes with nothing written,
// the report's contents, the baked scene loading back with its references and turned zebras, and
// the recipe's own waypoints going through the traffic pass; the scene writer's ids and references.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "packages/city/CityPlacementRecord.h"
#include "packages/city/GridCityBuilder.h"
#include "packages/city/Waypoint.h"
#include "packages/traffic/FarObjectRemover.h"
#include "packages/traffic/JunctionController.h"
#include "packages/traffic/TrafficNode.h"
#include "support/EngineFixture.h"
#include "tools/citybake/Bake.h"
#include "tools/citybake/CityReport.h"
#include "tools/citybake/SceneWriter.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class CityBakeTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::MakeTempDir("bake"); }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
    eng::Log::SetEcho(true);
  }
  std::string WriteRecipe(const std::string& name, const std::string& text) {
    fs::path p = fs::path(dir) / (name + ".json");
    std::ofstream(p) << text;
    return p.string();
  }
  int Bake(const std::string& recipe, const std::string& out, const std::string& content = CITYGAME_CONTENT_DIR) {
    citybake::BakeOptions o;
    o.recipe = recipe;
    o.outDir = out;
    o.reportFile = out + "/report.json";
    o.mapFile = out + "/map.png";
    o.contentDir = content;
    std::ostringstream sout, serr;
    int rc = citybake::RunBake(o, sout, serr);
    stdoutText = sout.str();
    stderrText = serr.str();
    return rc;
  }

  std::string dir, stdoutText, stderrText;
};

TEST_F(CityBakeTest, SameRecipeAndSeedGiveTheSameBytes) {
  std::string recipe = std::string(CITYGAME_CONTENT_DIR) + "/recipes/town32.json";
  ASSERT_EQ(Bake(recipe, dir + "/a"), 0) << stderrText;
  EXPECT_NE(stdoutText.find("town32: 1024 cells"), std::string::npos) << stdoutText;
  ASSERT_EQ(Bake(recipe, dir + "/b"), 0) << stderrText;
  for (const char* f : {"levels/town32.json", "levels/town32.navmesh", "report.json", "map.png"}) {
    std::string a = ReadFile(fs::path(dir) / "a" / f), b = ReadFile(fs::path(dir) / "b" / f);
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_EQ(a, b) << f << " differs between two bakes";
  }
}

TEST_F(CityBakeTest, BadRecipeIsAnErrorNamingFieldAndLineAndWritesNothing) {
  const std::string fixtures = testsupport::FixtureContent();
  const std::string traffic =
      R"("traffic": {"nodeTemplate": "traffic/node", "wayControlTemplate": "traffic/junction"})";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"unknown rule in the theme",
       "{\"name\": \"bad\",\n \"theme\": \"themes/bad_rule.json\",\n " + traffic + "}",
       {"bad.json:2: field 'theme'", "bad_rule.json:6: field 'markers.House[1].selectionRule'", "NoSuchRule"}},
      {"unknown template",
       "{\"name\": \"bad\",\n \"theme\": \"themes/empty.json\",\n \"traffic\": {\n  \"nodeTemplate\": "
       "\"traffic/nope\"}}",
       {"bad.json:4: field 'traffic.nodeTemplate'", "traffic/nope"}},
      {"rows of different lengths",
       "{\"name\": \"bad\", \"theme\": \"themes/empty.json\", " + traffic + ",\n \"grid\": [\n  \"000\",\n  \"00\"]}",
       {"bad.json:4: field 'grid[1]'", "row 1 has 2 cells"}},
      {"cell digit out of range",
       "{\"name\": \"bad\", \"theme\": \"themes/empty.json\", " + traffic + ",\n \"grid\": [\"000\",\n  \"070\"]}",
       {"bad.json:3: field 'grid[1]'", "cell '7' at row 1, column 1"}},
      {"unknown key", "{\"name\": \"bad\",\n\n \"colour\": 3}", {"bad.json:3: field 'colour'", "unknown recipe key"}},
      {"empty district name", "{\"name\": \"bad\",\n \"district\": \"\"}", {"bad.json:2: field 'district'", "1 to 40"}},
      {"district name that is no text", "{\"name\": \"bad\",\n \"district\": 4}", {"bad.json:2: field 'district'"}},
      {"level name that would leave the folder", "{\"name\": \"../up\"}", {"bad.json:1: field 'name'"}},
      {"not JSON", "{\"name\": ", {"bad.json: not valid JSON"}},
      // A theme's street proportions bind the recipe: its cells, and lanes that keep a car on the asphalt.
      {"cells of another size than the theme's streets",
       "{\"name\": \"bad\", \"theme\": \"themes/street.json\", " + traffic + ",\n \"cellSize\": [10, 10]}",
       {"bad.json:2: field 'cellSize'", "themes/street.json lays its streets out on cells of 8 world units"}},
      {"lanes over the kerb",
       "{\"name\": \"bad\", \"theme\": \"themes/street.json\",\n \"traffic\": {\"roadWidth\": 2}}",
       {"bad.json:2: field 'traffic.roadWidth'", "5.6-unit carriageway", "over the kerb", "it takes 1.25 to 1.8"}},
      {"lanes into the oncoming lane",
       "{\"name\": \"bad\", \"theme\": \"themes/street.json\",\n \"traffic\": {\"roadWidth\": 0.8}}",
       {"bad.json:2: field 'traffic.roadWidth'", "into the oncoming lane"}},
      {"a carriageway too narrow for two lanes",
       "{\"name\": \"bad\",\n \"theme\": \"themes/narrow_street.json\"}",
       {"bad.json:2: field 'theme'", "(4 world units) is too narrow for two lanes of cars 2 wide"}},
      {"a theme's asphalt wider than its cell",
       "{\"name\": \"bad\",\n \"theme\": \"themes/bad_street.json\"}",
       {"bad.json:2: field 'theme'", "bad_street.json:4: field 'street.carriageway'", "narrower than the cell"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = dir + "/out";
    EXPECT_EQ(Bake(WriteRecipe("bad", c.text), out, fixtures), 1);
    for (const std::string& e : c.expected) EXPECT_NE(stderrText.find(e), std::string::npos) << stderrText;
    EXPECT_FALSE(fs::exists(out)) << "something was written";
  }
}

// Sizes that once overflowed the map drawing, baked an empty navigation mesh with exit 0, or ran
// for minutes and many GB: each is refused before any work, naming the field and the limit.
TEST_F(CityBakeTest, RecipesBeyondTheBakeLimitsAreRefusedBeforeAnyWork) {
  const std::string fixtures = testsupport::FixtureContent();
  const std::string traffic = R"("traffic": {"nodeTemplate": "traffic/node", "wayControlTemplate": "traffic/junction")";
  auto recipe = [&](const std::string& fields, const std::string& trafficFields = "") {
    return "{\"name\": \"big\", \"theme\": \"themes/empty.json\",\n " + traffic + trafficFields + "},\n " + fields +
           "}";
  };
  std::string tallGrid = "\"grid\": [";
  for (int r = 0; r < 81; ++r) tallGrid += std::string(r ? ", " : "") + "\"0\"";
  tallGrid += "]";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"huge cells", recipe("\"cellSize\": [1e308, 10]"), {"field 'cellSize[0]'", "too large to store"}},
      {"tiny cells", recipe("\"cellSize\": [1e-30, 10]"), {"field 'cellSize'", "must lie in [2, 20] world units"}},
      {"kilometre cells", recipe("\"cellSize\": [1000, 1000]"), {"field 'cellSize'", "must lie in [2, 20]"}},
      {"a 1024 x 1024 grid", recipe("\"size\": [1024, 1024]"), {"field 'size[0]'", "must lie in [1, 80]"}},
      {"a city too wide",
       recipe("\"size\": [80, 10], \"cellSize\": [20, 10]"),
       {"field 'size'", "the city would be 1600 x 100 world units; at most 800"}},
      {"a literal grid of 81 rows", recipe(tallGrid), {"field 'grid'", "at most 80 rows"}},
      {"a literal row of 81 cells",
       recipe("\"grid\": [\"" + std::string(81, '0') + "\"]"),
       {"field 'grid[0]'", "at most 80 cells"}},
      {"negative road width",
       recipe("\"seed\": 1", ", \"roadWidth\": -4"),
       {"field 'traffic.roadWidth'", "must lie in [0.5, 20]"}},
      {"zero road width",
       recipe("\"seed\": 1", ", \"roadWidth\": 0"),
       {"field 'traffic.roadWidth'", "must lie in [0.5, 20]"}},
      {"enormous road width",
       recipe("\"seed\": 1", ", \"roadWidth\": 1e30"),
       {"field 'traffic.roadWidth'", "must lie in [0.5, 20]"}},
      {"waypoint offset far away",
       recipe("\"seed\": 1", ", \"waypointOffset\": [0, 1e308, 0]"),
       {"field 'traffic.waypointOffset'", "too large to store"}},
      {"waypoint offset off the map",
       recipe("\"seed\": 1", ", \"waypointOffset\": [0, 1e6, 0]"),
       {"field 'traffic.waypointOffset'", "must lie in [-20, 20]"}},
      {"seed that wraps", recipe("\"seed\": 18446744073709551615"), {"field 'seed'", "must lie in [0, 2147483647]"}},
      {"nothing to walk on", recipe("\"grid\": [\"55\", \"55\"]"), {"the navigation mesh is empty"}},
      {"deep nesting",
       recipe("\"objects\": " + std::string(200, '[') + std::string(200, ']')),
       {"nested deeper than 128 levels"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = dir + "/out";
    EXPECT_EQ(Bake(WriteRecipe("big", c.text), out, fixtures), 1);
    for (const std::string& e : c.expected) EXPECT_NE(stderrText.find(e), std::string::npos) << stderrText;
    EXPECT_FALSE(fs::exists(out)) << "something was written";
  }
}

// A crossing at (2, 2) of a 5 x 5 grid of houses: four straights beside it, dead ends at the edges.
const char* kCrossRecipe = R"({
 "name": "cross",
 "seed": 3,
 "grid": ["11011", "11011", "00000", "11011", "11011"],
 "objects": [{"id": 40, "name": "MissionText", "children": [{"id": 41, "name": "Label"}]}]
})";

// A district's theme sets its street proportions: a recipe that names no cell size or road width
// takes the theme's cell and drives a quarter of its carriageway from the middle.
TEST_F(CityBakeTest, ARecipeTakesItsThemesCellAndLanesWhenItNamesNone) {
  std::string text = kCrossRecipe;
  text.replace(text.find("\"seed\""), 0, "\"theme\": \"themes/oldtown.json\", ");
  ASSERT_EQ(Bake(WriteRecipe("cross", text), dir + "/out"), 0) << stderrText;
  nlohmann::json r = nlohmann::json::parse(ReadFile(dir + "/out/report.json"));
  EXPECT_EQ(r["cellSize"], nlohmann::json({8, 8}));
  for (const auto& t : r["traffic"]) {
    if (t["kind"] == "node") {
      EXPECT_NEAR(t["widthDistance"].get<float>(), 1.4f, 1e-5f);
    }
  }
}

TEST_F(CityBakeTest, ReportListsCellsTrafficAndVisualsWithRulesAndTurns) {
  ASSERT_EQ(Bake(WriteRecipe("cross", kCrossRecipe), dir + "/out"), 0) << stderrText;
  nlohmann::json r = nlohmann::json::parse(ReadFile(dir + "/out/report.json"));
  EXPECT_EQ(r["summary"]["trafficNodes"], 4);
  EXPECT_EQ(r["summary"]["junctions"], 5);

  std::map<std::pair<int, int>, std::string> piece;
  for (const auto& c : r["cells"])
    piece[{c["x"], c["z"]}] = c["piece"].get<std::string>() + "/" + c["type"].get<std::string>();
  EXPECT_EQ((piece[{2, 2}]), "Road_X/Road");
  EXPECT_EQ((piece[{2, 1}]), "Road_S/Road");
  EXPECT_EQ((piece[{2, 0}]), "Road_E/Road");
  EXPECT_EQ((piece[{1, 1}]), "Road_Corner/House");

  // Scan order ids: (0,2)=1 (1,2)=2 (2,0)=3 (2,1)=4 (2,2)=5 (2,3)=6 (2,4)=7 (3,2)=8 (4,2)=9.
  std::map<int, nlohmann::json> byId;
  for (const auto& t : r["traffic"]) byId[t["id"]] = t;
  ASSERT_EQ(byId.size(), 9u);
  EXPECT_EQ(byId[5]["kind"], "junction");
  EXPECT_EQ(byId[5]["cell"], nlohmann::json({2, 2}));
  EXPECT_EQ(byId[5]["adjacent"], nlohmann::json({4, 2, 6, 8}));
  EXPECT_EQ(byId[5]["ways"], nlohmann::json({4, 2, 6, 8}));
  EXPECT_EQ(byId[5]["wayCount"], 4);
  EXPECT_EQ(byId[2]["kind"], "node");
  EXPECT_EQ(byId[2]["name"], "1");
  EXPECT_EQ(byId[2]["previous"], 1);
  EXPECT_EQ(byId[2]["next"], 5);
  EXPECT_EQ(byId[2]["widthDistance"], 1.75) << "a recipe that names no road width drives a quarter of its theme's carriageway from the middle";
  EXPECT_EQ(byId[3]["ways"], nlohmann::json({4, 0, 0, 0}));

  // Zebra crossings beside the crossing; turned half around z where the crossing is at +z or -x.
  std::map<std::pair<int, int>, nlohmann::json> zebraTurn;
  for (const auto& v : r["visuals"])
    if (v["template"] == "city/zebra_crossing") zebraTurn[{v["cell"][0], v["cell"][1]}] = v["rotation"];
  EXPECT_EQ(zebraTurn.size(), 4u);
  EXPECT_EQ(zebraTurn[std::make_pair(2, 1)], nlohmann::json({0, 0, 180}));
  EXPECT_EQ(zebraTurn[std::make_pair(3, 2)], nlohmann::json({0, 0, 180}));
  EXPECT_EQ(zebraTurn[std::make_pair(2, 3)], nlohmann::json({0, 0, 0}));
  EXPECT_EQ(zebraTurn[std::make_pair(1, 2)], nlohmann::json({0, 0, 0}));

  // The map is a PNG of 24 pixels per cell for a grid this small.
  std::string png = ReadFile(dir + "/out/map.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 120u);
  EXPECT_EQ(be32(20), 120u);
}

TEST_F(CityBakeTest, BakedSceneLoadsBackWithItsNetworkNavigationMeshAndZebrasFacingTheCrossing) {
  ASSERT_EQ(Bake(WriteRecipe("cross", kCrossRecipe), dir + "/out"), 0) << stderrText;
  eng::EngineConfig config;
  config.contentDirs = {dir + "/out", CITYGAME_CONTENT_DIR};
  eng::Engine engine(config);
  engine.LoadSceneFileNow(dir + "/out/levels/cross.json");
  eng::Scene& s = *engine.activeScene();

  EXPECT_NE(s.Find("MissionText/Label"), nullptr);  // the recipe's own objects, ids kept apart
  eng::GameObject* builderObject = s.Find("GridTownBuilder");
  ASSERT_NE(builderObject, nullptr);
  EXPECT_NE(builderObject->GetComponent("GridCityBuilder"), nullptr);
  EXPECT_NE(builderObject->GetComponent("WaypointGenerator"), nullptr);

  std::map<int, city::Waypoint*> byId;
  for (city::Waypoint* w : s.FindObjectsOfType<city::Waypoint>()) byId[w->id] = w;
  ASSERT_EQ(byId.size(), 9u);
  auto* crossing = byId[5]->gameObject().GetComponent<traffic::JunctionController>();
  ASSERT_NE(crossing, nullptr);
  EXPECT_EQ(crossing->wayCount, 4);
  EXPECT_EQ(crossing->way2.Get(), &byId[2]->gameObject());
  ASSERT_EQ(byId[5]->adjacentWaypoints.size(), 4u);
  EXPECT_EQ(byId[5]->adjacentWaypoints[3].Get(), byId[8]);

  // Each zebra's stripes lie at the end of its road cell that touches the crossing at (20, 20).
  int zebras = 0;
  for (auto* rec : s.FindObjectsOfType<city::CityPlacementRecord>()) {
    if (rec->templateName != "city/zebra_crossing") continue;
    ++zebras;
    eng::Transform* stripes = rec->transform().Find("Stripes");
    ASSERT_NE(stripes, nullptr);
    eng::Vec3 cell{rec->cellX * 10.0f, 0, rec->cellZ * 10.0f}, toCrossing = eng::Vec3{20, 0, 20} - cell;
    eng::Vec3 offset = stripes->position() - cell;
    EXPECT_GT(eng::Dot(offset, toCrossing), 30.0f) << rec->cellX << "," << rec->cellZ;
    ASSERT_GT(stripes->childCount(), 0);
    float barY = stripes->GetChild(0)->position().y;  // painted on top of the road, not under it
    EXPECT_GT(barY, 0.0f);
    EXPECT_LT(barY, 0.1f);
  }
  EXPECT_EQ(zebras, 4);

  // The scene names its navigation mesh: streets are walkable, the inside of a house is not.
  eng::NavMeshHit hit;
  EXPECT_TRUE(eng::NavMesh::SamplePosition({20, 0.3f, 20}, hit, 1.0f, eng::NavMesh::AllAreas));
  EXPECT_FALSE(eng::NavMesh::SamplePosition({0, 1.0f, 0}, hit, 0.5f, eng::NavMesh::AllAreas));
}

// The crossing town of kCrossRecipe with objects of the designer's own: a sign with a solid box
// on the crossing that refers to the lane of a parking lot, and the lot, a traffic node between
// two junctions and a spare node that is switched off.
const char* kLotRecipe = R"({
 "name": "lot",
 "seed": 3,
 "grid": ["11011", "11011", "00000", "11011", "11011"],
 "objects": [
  {"name": "Sign", "position": [20, 0, 20], "rotation": {"euler": [0, 90, 0]},
   "components": [{"type": "BoxCollider", "size": [2, 3, 2]}, {"type": "FarObjectRemover", "reference": {"ref": 51}}]},
  {"id": 50, "name": "Lot", "position": [60, 0, 0], "children": [
   {"id": 51, "template": "city/traffic_node", "name": "Lane", "position": [0, 1, 10],
    "overrides": {"Waypoint": {"id": 101, "adjacentWaypoints": [{"ref": 52}, {"ref": 53}]}}},
   {"id": 52, "template": "city/junction", "name": "Gate", "position": [0, 1, 0],
    "overrides": {"Waypoint": {"id": 102, "adjacentWaypoints": [{"ref": 51}]}}},
   {"id": 53, "template": "city/junction", "name": "End", "position": [0, 1, 20],
    "overrides": {"Waypoint": {"id": 103, "adjacentWaypoints": [{"ref": 51}]}}},
   {"template": "city/traffic_node", "name": "Spare", "active": false}
  ]}
 ]
})";

// How often each object name and each object id occurs in a written scene, children included.
void CountObjects(const nlohmann::json& objects, std::map<std::string, int>& names, std::map<int64_t, int>& ids) {
  for (const auto& o : objects) {
    if (o.contains("name")) ++names[o["name"].get<std::string>()];
    if (o.contains("id")) ++ids[o["id"].get<int64_t>()];
    if (o.contains("children")) CountObjects(o["children"], names, ids);
  }
}

TEST_F(CityBakeTest, RecipeWaypointsGoThroughTheTrafficPassAndAreWrittenOnceWithTheirIds) {
  ASSERT_EQ(Bake(WriteRecipe("lot", kLotRecipe), dir + "/lot"), 0) << stderrText;
  const nlohmann::json written = nlohmann::json::parse(ReadFile(dir + "/lot/levels/lot.json"));
  const nlohmann::json& objects = written["objects"];
  ASSERT_GE(objects.size(), 5u);
  // The sign holds no waypoint and comes out exactly as the recipe has it; the lot comes next.
  EXPECT_EQ(objects[0], nlohmann::json::parse(kLotRecipe)["objects"][0]);
  EXPECT_EQ(objects[1]["name"], "Lot");
  EXPECT_EQ(objects[2]["name"], "NavMesh");
  // The theme's light, then the city.
  EXPECT_EQ(objects[3], nlohmann::json({{"name", "Lighting"}, {"template", "lighting/day"}}));
  EXPECT_EQ(objects[4]["name"], "GridTownBuilder");
  std::map<std::string, int> names;
  std::map<int64_t, int> ids;
  CountObjects(objects, names, ids);
  for (const char* name : {"Sign", "Lot", "Lane", "Gate", "End", "Spare"}) EXPECT_EQ(names[name], 1) << name;
  for (int64_t id : {50, 51, 52, 53}) EXPECT_EQ(ids[id], 1) << id;
  // The lane stays a copy of its template; what the pass set on it is written as overrides.
  const nlohmann::json& laneData = objects[1]["children"][0];
  EXPECT_EQ(laneData["template"], "city/traffic_node");
  EXPECT_EQ(laneData["overrides"]["TrafficNode"],
            nlohmann::json({{"previousNode", {{"ref", 52}}}, {"nextNode", {{"ref", 53}}}}));

  eng::EngineConfig config;
  config.contentDirs = {dir + "/lot", CITYGAME_CONTENT_DIR};
  eng::Engine engine(config);
  engine.LoadSceneFileNow(dir + "/lot/levels/lot.json");
  eng::Scene& s = *engine.activeScene();
  eng::GameObject *lane = s.FindByPath("Lot/Lane"), *gate = s.FindByPath("Lot/Gate"), *end = s.FindByPath("Lot/End");
  eng::GameObject* spare = s.FindByPath("Lot/Spare");
  ASSERT_TRUE(lane && gate && end && spare);
  // The traffic pass linked the lot's node and junctions as it links the ones it places.
  auto* node = lane->GetComponent<traffic::TrafficNode>();
  EXPECT_EQ(node->previousNode.Get(), gate);
  EXPECT_EQ(node->nextNode.Get(), end);
  for (eng::GameObject* junction : {gate, end}) {
    auto* j = junction->GetComponent<traffic::JunctionController>();
    EXPECT_EQ(j->wayCount, 1) << junction->name;
    EXPECT_EQ(j->way1.Get(), lane) << junction->name;
  }
  // The spare node is switched off, so the pass left it alone.
  EXPECT_FALSE(spare->GetComponent<traffic::TrafficNode>()->previousNode);
  // The sign's reference to the lane still holds.
  EXPECT_EQ(s.FindByPath("Sign")->GetComponent<traffic::FarObjectRemover>()->reference.Get(), lane);
  // The city's own network is as it was: identifiers 1 to 9 beside the lot's.
  std::map<int, city::Waypoint*> byId;
  for (city::Waypoint* w : s.FindObjectsOfType<city::Waypoint>()) byId[w->id] = w;
  EXPECT_EQ(byId.size(), 12u);
  ASSERT_TRUE(byId.count(5) && byId.count(101));
  EXPECT_EQ(byId[5]->gameObject().GetComponent<traffic::JunctionController>()->wayCount, 4);
  EXPECT_EQ(&byId[101]->gameObject(), lane);

  // The navigation mesh is the city's: the sign's solid box on the crossing does not cut into it.
  ASSERT_EQ(Bake(WriteRecipe("cross", kCrossRecipe), dir + "/cross"), 0) << stderrText;
  EXPECT_TRUE(ReadFile(dir + "/lot/levels/lot.navmesh") == ReadFile(dir + "/cross/levels/cross.navmesh"));
}

// A traffic node that the traffic pass meets gets its previous and next node from its first two
// adjacent waypoints; a recipe node without them is refused, naming the object and the line.
TEST_F(CityBakeTest, RecipeTrafficNodeWithoutTwoAdjacentWaypointsIsAnErrorNamingItAndWritesNothing) {
  auto recipe = [](const std::string& objects) {
    return "{\"name\": \"lot\", \"seed\": 3, \"grid\": [\"11011\", \"11011\", \"00000\", \"11011\", \"11011\"],\n"
           " \"objects\": [\n" +
           objects + "]}";
  };
  const std::string lot = R"(  {"id": 1, "name": "Lot", "children": [
   {"id": 2, "template": "city/traffic_node", "name": "Stub",
    "overrides": {"Waypoint": {"adjacentWaypoints": ADJ}}},
   {"id": 3, "template": "city/junction", "name": "Gate",
    "overrides": {"Waypoint": {"adjacentWaypoints": [{"ref": 2}]}}}]})";
  auto withAdjacent = [&](const std::string& adjacent) {
    std::string text = lot;
    text.replace(text.find("ADJ"), 3, adjacent);
    return text;
  };
  struct Case {
    const char* what;
    std::string objects;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"one adjacent waypoint",
       "  {\"name\": \"Sign\"},\n" + withAdjacent(R"([{"ref": 3}])"),
       {"lot.json:4: field 'objects[1]'",
        "the traffic node 'Lot/Stub' has 1 adjacent waypoint, but a traffic node needs two"}},
      {"none at all",
       R"(  {"template": "city/traffic_node", "name": "Stray", "position": [5, 1, 5]})",
       {"lot.json:3: field 'objects[0]'", "the traffic node 'Stray' has 0 adjacent waypoints"}},
      {"an empty entry",
       withAdjacent(R"([null, {"ref": 3}])"),
       {"lot.json:3: field 'objects[0]'", "the waypoint 'Lot/Stub' has no waypoint at adjacentWaypoints[0]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = dir + "/out";
    EXPECT_EQ(Bake(WriteRecipe("lot", recipe(c.objects)), out), 1);
    for (const std::string& e : c.expected) EXPECT_NE(stderrText.find(e), std::string::npos) << stderrText;
    EXPECT_FALSE(fs::exists(out)) << "something was written";
  }
}

class SceneWriterTest : public testsupport::EngineTest {};

// Leading objects keep the ids they were loaded with, and an object without an id of its own is
// reached by its path from the nearest one that has an id; one that cannot be reached is an error.
TEST_F(SceneWriterTest, LeadingObjectsKeepTheirIdsAndObjectsWithoutOneAreReachedByPath) {
  eng::Scene& s = NewScene();
  eng::GameObject* props = s.CreateGameObject("Props");
  eng::GameObject* post = s.CreateGameObject("Post", &props->transform());
  eng::GameObject* loose = s.CreateGameObject("Loose");
  eng::GameObject* lane = s.CreateGameObject("Lane");
  eng::GameObject* built = s.CreateGameObject("Built");  // made by the bake: numbered from firstId
  auto* laneNode = lane->AddComponent<traffic::TrafficNode>();
  laneNode->previousNode = built;
  laneNode->nextNode = post;

  const nlohmann::json propsData = {{"id", 7}, {"name", "Props"}, {"children", {{{"name", "Post"}}}}};
  citybake::SceneWriteOptions wo;
  wo.name = "w";
  wo.firstId = 10;
  wo.leading = {{props, propsData}, {lane, nullptr}, {loose, {{"name", "Loose"}}}};
  wo.keptIds = {{props, 7}, {lane, 8}};
  nlohmann::json objects = citybake::WriteScene(s, wo)["objects"];
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[0], propsData);
  EXPECT_EQ(objects[1]["id"], 8);  // kept, though nothing in the scene refers to it
  const nlohmann::json& nodeData = objects[1]["components"][0];
  EXPECT_EQ(nodeData["previousNode"], nlohmann::json({{"ref", 10}}));
  EXPECT_EQ(nodeData["nextNode"], nlohmann::json({{"ref", 7}, {"path", "Post"}}));
  EXPECT_EQ(objects[2], nlohmann::json({{"name", "Loose"}}));
  EXPECT_EQ(objects[3]["name"], "Built");
  EXPECT_EQ(objects[3]["id"], 10);

  // Written as it was given and without an id, "Loose" cannot be referred to.
  laneNode->nextNode = loose;
  try {
    citybake::WriteScene(s, wo);
    ADD_FAILURE() << "a reference to an object without an id was written";
  } catch (const std::runtime_error& e) { EXPECT_NE(std::string(e.what()).find("'Loose'"), std::string::npos); }
}

TEST(CityBakeMapTest, TemplatesAreMarkedByWholeWordsOfTheirFileName) {
  using citybake::MapMark;
  struct Case {
    const char* name;
    MapMark mark;
  } cases[] = {{"city/tree", MapMark::Tree},          {"city/park_tree", MapMark::Tree},
               {"city/street_light", MapMark::Light}, {"city/light", MapMark::Light},
               {"city/street", MapMark::None},        {"city/treehouse", MapMark::None},
               {"city/hydrant", MapMark::None},       {"street_tree", MapMark::Tree}};
  for (const Case& c : cases) EXPECT_EQ(citybake::MapMarkOf(c.name), c.mark) << c.name;
}

}  // namespace
