// The road-side selection rules and the zebra-crossing turn, as tables of markers on small grids.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "packages/city/CityRuleRegistry.h"
#include "support/CityGrids.h"

namespace {

using testsupport::CityFromRows;
using testsupport::MarkerAt;

// One marker cell with the answer expected from each of the three rules. In the grids '0' is road
// and '1' is a house.
struct RuleCase {
  const char* what;
  // Cell (x, z) is the character x of rows[L - 1 - z]. In a 5-row grid the marker (2, 3) is
  // therefore the third character of the second string.
  std::vector<std::string> rows;  // +z up: row 0 is z = L - 1
  int x, z;
  bool leftTree, rightTree, straightRoad;
};

// Looks the rule up by its registered name and asks it once. An unknown name records a failure and
// answers false, so a case that expects false cannot pass by accident. A plain EXPECT is used
// because gtest's ASSERT macros return without a value and do not compile in a bool function.
bool Ask(const char* rule, const city::CityModel& m, int x, int z) {
  auto r = city::SelectionRuleRegistry::Create(rule);
  EXPECT_TRUE(r) << rule << " is not registered";
  // A new generator with the same seed for each question, so no answer depends on the cases asked
  // before it.
  city::BuildRandom random(1);
  return r && r->CanSelect(MarkerAt(x, z), eng::Mat4::Identity(), m, random);
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of RuleCase.
// Without it a failing case is printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.what; }

class NeighbourRules : public ::testing::TestWithParam<RuleCase> {};

// Asks all three rules about the same cell with EXPECT, so one wrong answer does not hide the
// other two.
TEST_P(NeighbourRules, AnswerFromTheNeighbourPieces) {
  const RuleCase& c = GetParam();
  city::CityModel m = CityFromRows(c.rows);
  EXPECT_EQ(Ask("LeftTreeRule", m, c.x, c.z), c.leftTree) << c.what;
  EXPECT_EQ(Ask("RightTreeRule", m, c.x, c.z), c.rightTree) << c.what;
  EXPECT_EQ(Ask("StraightRoadRule", m, c.x, c.z), c.straightRoad) << c.what;
}

// The edge cases change one tree answer each, and the marker may itself be a house. In "crossing
// two cells away" the crossing is at (1, 2) and the marker at (3, 2), so (2, 2) lies between them
// and all three rules still say yes; in "beside a crossing" it is at (2, 2), directly at -x of the
// marker, and all three say no.
INSTANTIATE_TEST_SUITE_P(
    Table, NeighbourRules,
    ::testing::Values(
        // A straight road along x at z = 2 through a 5 x 5 block of houses.
        RuleCase{"plain straight road inside the grid",
                 {"11111", "11111", "00000", "11111", "11111"},
                 2,
                 2,
                 true,
                 true,
                 true},
        RuleCase{"column x = 0: no left tree", {"11111", "11111", "00000", "11111", "11111"}, 0, 2, false, true, true},
        RuleCase{
            "column x = W-1: no right tree", {"11111", "11111", "00000", "11111", "11111"}, 4, 2, true, false, true},
        RuleCase{"row z = 0: no left tree", {"11111", "11111", "11111", "11111", "00000"}, 2, 0, false, true, true},
        RuleCase{"row z = L-1: no right tree", {"00000", "11111", "11111", "11111", "11111"}, 2, 4, true, false, true},
        // The house at (2, 3) has road on its +x and +z sides, so its piece name is a corner.
        RuleCase{"house neighbour at +z that is a corner",
                 {"11011", "11101", "11111", "11111", "11111"},
                 2,
                 2,
                 false,
                 false,
                 true},
        // (2, 2) is a T open to -x, +x and -z; the marker (2, 3) is a house above it.
        RuleCase{
            "only junction neighbour is a T", {"11111", "11111", "00000", "11011", "11111"}, 2, 3, false, false, true},
        RuleCase{"beside a crossing", {"11011", "11011", "00000", "11011", "11011"}, 3, 2, false, false, false},
        RuleCase{"crossing two cells away does not count",
                 {"11111", "10111", "00000", "10111", "11111"},
                 3,
                 2,
                 true,
                 true,
                 true},
        RuleCase{"dead-end and straight neighbours do not disqualify",
                 {"11111", "11111", "10001", "11111", "11011"},
                 2,
                 2,
                 true,
                 true,
                 true}));

// Left lights belong to cells where x + z is odd and right lights to the others, so every cell
// gets exactly one of the two.
TEST(StreetLightRules, SplitTheGridLikeAChessboard) {
  city::CityModel m = CityFromRows({"000", "000", "000"});
  struct Case {
    int x, z;
    bool left;
  };
  // (3, 4) sums to 7 and is left; (2, 2) sums to 4 and is right. The negative cells matter because
  // -1 % 2 is -1 in C++, so a test for a remainder of 1 would put (-1, 0) and (-3, 0) on the wrong
  // side. These cells and (3, 4) also lie off the 3 x 3 grid, where the rules must still answer.
  const Case cases[] = {{3, 4, true},  {0, 0, false}, {1, 0, true},  {2, 2, false},
                        {-1, 0, true}, {-3, 0, true}, {-2, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Ask("StreetLightLeftRule", m, c.x, c.z), c.left) << c.x << "," << c.z;
    EXPECT_EQ(Ask("StreetLightRightRule", m, c.x, c.z), !c.left) << c.x << "," << c.z;
  }
}

// The marker (1, 2) is a road cell beside the T at (2, 2). Only agreement is checked here; the
// answers themselves are the table's business.
TEST(NeighbourRulesRepeat, RepeatedQueriesForOneMarkerAgree) {
  city::CityModel m = CityFromRows({"11011", "11011", "00000", "11111", "11111"});
  auto r = city::SelectionRuleRegistry::Create("StraightRoadRule");
  // Shared by all six calls, as is the rule object, so an answer that leaned on a random draw or
  // on state kept from an earlier call could differ.
  city::BuildRandom random(3);
  bool first = r->CanSelect(MarkerAt(1, 2), eng::Mat4::Identity(), m, random);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r->CanSelect(MarkerAt(1, 2), eng::Mat4::Identity(), m, random), first);
}

// Zebra crossings ---------------------------------------------------------------------------

struct ZebraCase {
  const char* what;
  std::vector<std::string> rows;
  int x, z;
  // True when the neighbour at +z or at -x is a full crossing. A T or a corner there does not
  // count.
  bool halfTurn;
};

void PrintTo(const ZebraCase& c, std::ostream* os) { *os << c.what; }

class ZebraTurn : public ::testing::TestWithParam<ZebraCase> {};

// Checks the whole transform the rule hands back: zero offset, unit scale, and either no rotation
// or a half turn.
TEST_P(ZebraTurn, TurnsHalfAroundZOnlyForACrossingAtPlusZOrMinusX) {
  const ZebraCase& c = GetParam();
  city::CityModel m = CityFromRows(c.rows);
  auto rule = city::TransformRuleRegistry::Create("ZebraCrossingTransformRule");
  ASSERT_TRUE(rule);
  city::BuildRandom random(1);
  // Values no case expects, so a rule that leaves an output unwritten fails instead of passing on
  // a lucky default.
  eng::Vec3 position{9, 9, 9}, scale{9, 9, 9};
  // A 120-degree turn about the diagonal. Its dot product with either expected rotation is 0.5,
  // far from the 1 required below.
  eng::Quat rotation{0.5f, 0.5f, 0.5f, 0.5f};
  rule->GetTransform(MarkerAt(c.x, c.z), m, eng::Mat4::Identity(), random, position, rotation, scale);
  EXPECT_EQ(position, eng::Vec3::Zero()) << c.what;
  EXPECT_EQ(scale, eng::Vec3::One()) << c.what;
  eng::Quat expected = c.halfTurn ? eng::Quat::Euler(0, 0, 180) : eng::Quat::Identity();
  // q and -q are the same rotation, so the sign of the dot product is dropped before comparing.
  EXPECT_NEAR(std::fabs(eng::Dot(rotation, expected)), 1.0f, 1e-6f) << c.what;
  if (c.halfTurn) {  // a half turn about the visual's own z axis
    // Right must turn to -x while forward stays at +z; a half turn about y would also flip right,
    // but it would flip forward too.
    eng::Vec3 x = rotation * eng::Vec3::Right();
    EXPECT_NEAR(x.x, -1, 1e-5f) << c.what;
    EXPECT_NEAR((rotation * eng::Vec3::Forward()).z, 1, 1e-5f) << c.what;
  }
}

// The marker is always (2, 2) of a 5 x 5 grid unless the case says otherwise; crossings are
// made by a road cross centred on the neighbour.
INSTANTIATE_TEST_SUITE_P(
    Table, ZebraTurn,
    ::testing::Values(
        ZebraCase{"crossing at +z", {"11011", "10001", "11011", "11111", "11111"}, 2, 2, true},
        ZebraCase{"crossing at -x", {"11111", "10111", "00011", "10111", "11111"}, 2, 2, true},
        ZebraCase{"crossings at +z and -x", {"11011", "10001", "00011", "10111", "11111"}, 2, 2, true},
        ZebraCase{"crossing only at -z", {"11111", "11111", "11011", "10001", "11011"}, 2, 2, false},
        ZebraCase{"crossing only at +x", {"11111", "11101", "11000", "11101", "11111"}, 2, 2, false},
        ZebraCase{"T-junction at +z", {"11111", "10001", "11011", "11111", "11111"}, 2, 2, false},
        ZebraCase{"corner at -x", {"11111", "11111", "00111", "10111", "11111"}, 2, 2, false},
        // Cells of the last row and beyond the edge miss a side neighbour, so they are never crossings.
        ZebraCase{"row z = L-1 is never turned", {"00000", "11011", "11111", "11111", "11111"}, 2, 4, false},
        ZebraCase{"crossing at -x next to the far edge", {"10111", "00011", "10111", "11111", "11111"}, 2, 3, true},
        ZebraCase{"crossing at +z next to the near edge", {"10111", "00011", "10111", "11111", "11111"}, 1, 2, true},
        ZebraCase{"column x = 0 sees no crossing beyond the edge",
                  {"11111", "11111", "01111", "11111", "11111"},
                  0,
                  2,
                  false}));

}  // namespace
