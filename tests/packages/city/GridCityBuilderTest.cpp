// The city builder: listener order, how theme visuals consult rules and chances, rule instances
// per build, transform rules on the right of the placement, layouts and data errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "packages/city/CityBuilderListener.h"
#include "packages/city/CityLayout.h"
#include "packages/city/CityPlacementRecord.h"
#include "packages/city/CityRuleRegistry.h"
#include "packages/city/GridCityBuilder.h"
#include "packages/city/SelectionRule.h"
#include "packages/city/TransformRule.h"
#include "support/CityGrids.h"
#include "support/EngineFixture.h"

namespace {

// Builds small towns in a test scene from a literal grid and a JSON theme, then checks the
// callbacks heard, the visuals placed and the errors thrown. The rules registered here are named
// by the theme and created by the builder, so the tests never hold an instance and read results
// from shared globals and from the placement records left in the scene. The fixture resets those
// globals and makes a fresh scene and builder before each builder test; the theme must be set
// before Build runs. The grid parsing and layout generation tests at the end need no scene.
int gCountingRuleInstances = 0;
int gCountingRuleCalls = 0;

class CountingRule : public city::SelectionRule {
 public:
  CountingRule() { ++gCountingRuleInstances; }
  bool CanSelect(const city::Marker&, const eng::Mat4&, const city::CityModel&, city::BuildRandom&) override {
    ++gCountingRuleCalls;
    return true;
  }
};
class NeverRule : public city::SelectionRule {
 public:
  bool CanSelect(const city::Marker&, const eng::Mat4&, const city::CityModel&, city::BuildRandom&) override {
    return false;
  }
};
class AlwaysRule : public city::SelectionRule {
 public:
  bool CanSelect(const city::Marker&, const eng::Mat4&, const city::CityModel&, city::BuildRandom&) override {
    return true;
  }
};
class HalfTurnRule : public city::TransformRule {
 public:
  void GetTransform(const city::Marker& m, const city::CityModel& model, const eng::Mat4& placement,
                    city::BuildRandom& r, eng::Vec3& p, eng::Quat& q, eng::Vec3& s) override {
    // The base call fills position, rotation and scale first; this override then replaces only the
    // rotation, so without that call p and s would not be set here.
    city::TransformRule::GetTransform(m, model, placement, r, p, q, s);
    q = eng::Quat::Euler(0, 0, 180);
  }
};
CITY_REGISTER_SELECTION_RULE(CountingRule, "CountingRule");
CITY_REGISTER_SELECTION_RULE(NeverRule, "NeverRule");
CITY_REGISTER_SELECTION_RULE(AlwaysRule, "AlwaysRule");
CITY_REGISTER_TRANSFORM_RULE(HalfTurnRule, "HalfTurnRule");

// One log for the whole sequence: each callback appends a line, so comparing the vector checks
// order and repetition together.
std::vector<std::string> gHeard;

class RecordingListener : public city::CityBuilderListener {
 public:
  // Counts the records present at the moment of the callback, which shows whether visuals exist
  // yet and whether an earlier town is already gone.
  size_t PlacedNow(city::GridCityBuilder& b) const {
    return b.gameObject().scene()->FindObjectsOfType<city::CityPlacementRecord>().size();
  }
  void OnPostLayoutBuild(city::GridCityBuilder& b, city::BuilderModel&) override { gHeard.push_back("layout"); }
  void OnMarkersEmitted(city::GridCityBuilder& b, city::BuilderModel&, std::vector<city::Marker>& m) override {
    gHeard.push_back("markers " + std::to_string(m.size()) + " placed " + std::to_string(PlacedNow(b)));
  }
  void OnPostBuild(city::GridCityBuilder& b, city::BuilderModel&) override {
    gHeard.push_back("built placed " + std::to_string(PlacedNow(b)));
  }
  void OnCityDestroyed(city::GridCityBuilder&) override { gHeard.push_back("destroyed"); }
};
ENG_REGISTER_COMPONENT(RecordingListener, "RecordingListener") { c.Base<city::CityBuilderListener>(); }

class GridCityBuilderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A static switch, not a property of this builder, so it outlasts the test unless TearDown
    // turns it off again.
    city::GridCityBuilder::SetAuthoring(true);
    gHeard.clear();
    gCountingRuleInstances = gCountingRuleCalls = 0;
    scene = &NewScene();
    builder = scene->CreateGameObject("GridTownBuilder")->AddComponent<city::GridCityBuilder>();
    builder->gameObject().AddComponent<RecordingListener>();
    builder->theme = "themes/rules.json";
    // A road along z at x = 1 (dead ends at both ends) between two columns of houses.
    builder->grid = {"101", "101", "101"};
  }
  void TearDown() override {
    city::GridCityBuilder::SetAuthoring(false);
    EngineTest::TearDown();
  }
  // Searches the scene afresh on each call. Don't keep the pointers across another Build or a
  // DestroyCity, which remove the old town's records.
  std::vector<city::CityPlacementRecord*> Records() const {
    return scene->FindObjectsOfType<city::CityPlacementRecord>();
  }

  eng::Scene* scene = nullptr;
  city::GridCityBuilder* builder = nullptr;
};

TEST_F(GridCityBuilderTest, ListenersHearTheStepsInOrderAndVisualsComeAfterTheMarkers) {
  // The first build has nothing to tear down, so "destroyed" is heard only once the second begins.
  // The 13 visuals are 6 houses x 2 plus 1 straight road; the two dead ends emit markers but place
  // nothing with this theme.
  builder->Build();
  builder->Build();
  // Markers: 6 houses (two visuals each), the straight road at (1, 1), dead ends at (1, 0) and (1, 2).
  EXPECT_EQ(gHeard, (std::vector<std::string>{"layout", "markers 9 placed 0", "built placed 13", "destroyed", "layout",
                                              "markers 9 placed 0", "built placed 13"}));
  builder->DestroyCity();
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(gHeard.back(), "destroyed");
}

TEST_F(GridCityBuilderTest, RuleAnswersDecideOverChanceAndConsumeEndsTheMarkersList) {
  builder->Build();
  std::vector<std::string> houseRules;
  // Limited to the house at (0, 0), because all six houses carry the same rule names and would
  // repeat them in the list.
  for (auto* r : Records())
    if (r->markerName == "House" && r->cellX == 0 && r->cellZ == 0) houseRules.push_back(r->selectionRule);
  // CountingRule true: placed. NeverRule false: skipped, so its consume does not apply.
  // chance 0 without a rule: skipped. AlwaysRule true despite chance 0: placed, and it consumes.
  EXPECT_EQ(houseRules, (std::vector<std::string>{"CountingRule", "AlwaysRule"}));
  EXPECT_EQ(gCountingRuleInstances, 1);  // one instance for the whole build
  // The counters run from zero in SetUp and are not reset between builds: 6 houses give 6 calls
  // here, all on the single instance.
  EXPECT_EQ(gCountingRuleCalls, 6);      // asked at every House marker
  builder->Build();
  EXPECT_EQ(gCountingRuleInstances, 2);  // and a new one for the next build
}

TEST_F(GridCityBuilderTest, TransformRuleActsOnTheRightOfThePlacement) {
  builder->Build();
  city::CityPlacementRecord* road = nullptr;
  // The grid has just one straight road cell, so keeping the last match is unambiguous.
  for (auto* r : Records())
    if (r->markerName == "Road_S") road = r;
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->cellX, 1);
  EXPECT_EQ(road->cellZ, 1);
  EXPECT_EQ(road->transformRule, "HalfTurnRule");
  // marker (cell centre, piece turned 90 about y) * offset (0,0,2 and 90 about x) * rule (180 about z)
  eng::Mat4 expected = eng::Mat4::TRS({10, 0, 10}, eng::Quat::Euler(0, 90, 0), eng::Vec3::One()) *
                       eng::Mat4::TRS({0, 0, 2}, eng::Quat::Euler(90, 0, 0), eng::Vec3::One()) *
                       eng::Mat4::TRS({}, eng::Quat::Euler(0, 0, 180), eng::Vec3::One());
  eng::Transform* tip = road->transform().Find("Tip");
  ASSERT_NE(tip, nullptr);
  // Traced from the right: the rule turns (1, 0, 0) into (-1, 0, 0), the offset moves it to (-1,
  // 0, 2), the marker's quarter turn gives (2, 0, 1), and the cell centre makes it (12, 0, 11).
  // Without the rule the tip would land at (12, 0, 9).
  eng::Vec3 want = expected.MultiplyPoint({1, 0, 0}), got = tip->position();
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
  // Literal numbers pin the expected matrix itself, which otherwise relies on the same maths as
  // the result it is compared with.
  EXPECT_NEAR(want.x, 12, 1e-4f);
  EXPECT_NEAR(want.z, 11, 1e-4f);
}

TEST_F(GridCityBuilderTest, BadThemeIsAnErrorNamingFileFieldAndLineAndPlacesNothing) {
  struct Case {
    const char* theme;
    const char* where;
    const char* what;
  };
  const Case cases[] = {
      {"themes/bad_rule.json", "bad_rule.json:6: field 'markers.House[1].selectionRule'", "NoSuchRule"},
      {"themes/bad_template.json", "bad_template.json:4: field 'markers.Park[0].template'", "dress/no_such_template"},
      {"themes/missing.json", "missing.json", "cannot open"},
  };
  for (const Case& c : cases) {
    // The same builder is reused for every bad theme, so the checks after the loop cover all the
    // failed builds together.
    builder->theme = c.theme;
    try {
      builder->Build();
      ADD_FAILURE() << c.theme << " was accepted";
    } catch (const city::CityDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
  // Not even "layout" was heard, so a theme error has to surface before the first step is reported
  // to listeners.
  EXPECT_TRUE(gHeard.empty());
  EXPECT_TRUE(Records().empty());
}

TEST(LiteralGrid, RowsBecomeCellsWithTheFirstRowFarthest) {
  // The column is x and the last row is z = 0, so "345" supplies At(0, 0) and At(2, 0), while
  // "012" lies at z = 1.
  city::CellGrid g = city::ParseLiteralGrid({"012", "345"});
  EXPECT_EQ(g.width(), 3);
  EXPECT_EQ(g.length(), 2);
  EXPECT_EQ(g.At(0, 1).type, city::CellType::Road);
  EXPECT_EQ(g.At(2, 1).type, city::CellType::Park);
  EXPECT_EQ(g.At(0, 0).type, city::CellType::CityWall);
  EXPECT_EQ(g.At(2, 0).type, city::CellType::Empty);
}

TEST(LiteralGrid, BadRowsNameTheRowAndColumn) {
  struct Case {
    std::vector<std::string> rows;
    // Both count from 0 in the order the text is written, not in grid z. A column of -1 means the
    // whole row is at fault, and a row of -1 means there is no row to name.
    int row, column;
    const char* what;
  };
  const Case cases[] = {
      {{"000", "00"}, 1, -1, "row 1 has 2 cells, but row 0 has 3"},
      {{"000", "060"}, 1, 1, "cell '6' at row 1, column 1"},
      {{"0x0"}, 0, 1, "cell 'x' at row 0, column 1"},
      {{}, -1, -1, "no rows"},
  };
  for (const Case& c : cases) {
    try {
      city::ParseLiteralGrid(c.rows);
      ADD_FAILURE() << c.what;
    } catch (const city::LiteralGridError& e) {
      EXPECT_EQ(e.row, c.row);
      EXPECT_EQ(e.column, c.column);
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

TEST(GeneratedLayout, SeedDecidesTheStreetsAndTheWallRingsTheTown) {
  city::LayoutSettings s;
  s.width = 40;
  s.length = 30;
  s.seed = 11;
  s.cityWall = true;
  // Flattens the cell types into one string in cells() order, so two layouts can be compared
  // whole.
  auto types = [](const city::CellGrid& g) {
    std::string t;
    for (const auto& c : g.cells()) t += static_cast<char>('0' + static_cast<int>(c.type));
    return t;
  };
  city::CellGrid a = city::GenerateLayout(s), b = city::GenerateLayout(s);
  EXPECT_EQ(types(a), types(b));
  s.seed = 12;
  // Only s has changed; a still holds the seed 11 layout, which the wall and road checks below go
  // on to use.
  EXPECT_NE(types(a), types(city::GenerateLayout(s)));

  int roads = 0;
  for (const auto& c : a.cells()) {
    bool border = c.x == 0 || c.z == 0 || c.x == a.width() - 1 || c.z == a.length() - 1;
    // Excluding the border matters where the two tests overlap: (1, 0) has x == 1 but belongs to
    // the wall.
    bool ring = !border && (c.x == 1 || c.z == 1 || c.x == a.width() - 2 || c.z == a.length() - 2);
    if (border) {
      EXPECT_EQ(c.type, city::CellType::CityWall) << c.x << "," << c.z;
    } else if (ring) {
      EXPECT_EQ(c.type, city::CellType::Road) << c.x << "," << c.z;
    }
    // Counts ring and inner roads alike. On a 40 x 30 grid the ring has 2 * (38 + 28) - 4 = 128
    // cells, so exceeding 2 * (40 + 30) = 140 takes at least 13 street cells inside it.
    roads += c.type == city::CellType::Road;
  }
  // Inner streets too, not just the ring road.
  EXPECT_GT(roads, 2 * (a.width() + a.length()));
}

}  // namespace
