// The road-piece query: names and turns from the four side neighbours only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "packages/city/RoadPiece.h"
#include "support/CityGrids.h"

namespace {

using testsupport::CityFromRows;

struct PieceCase {
  const char* what;
  std::vector<std::string> rows;  // the cell under test is the centre (1, 1) of a 3 x 3 grid
  const char* name;
  float rotation;
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.what; }

class RoadPieceTable : public ::testing::TestWithParam<PieceCase> {};

TEST_P(RoadPieceTable, NameAndTurnFollowTheSideNeighbours) {
  const PieceCase& c = GetParam();
  city::CityModel m = CityFromRows(c.rows);
  city::RoadPiece p = city::GetRoadPiece(m.cells, 1, 1);
  EXPECT_STREQ(p.name, c.name) << c.what;
  EXPECT_FLOAT_EQ(p.rotation, c.rotation) << c.what;
}

// Rows are drawn with +z up: row 0 is z = 2, the middle column is x = 1.
INSTANTIATE_TEST_SUITE_P(
    Pieces, RoadPieceTable,
    ::testing::Values(PieceCase{"crossing", {"505", "000", "505"}, "Road_X", 0},
                      PieceCase{"house cell with road on all sides is a crossing", {"505", "010", "505"}, "Road_X", 0},
                      PieceCase{"T open +x +z -z", {"505", "500", "505"}, "Road_T", 0},
                      PieceCase{"T open -x +x -z", {"555", "000", "505"}, "Road_T", 90},
                      PieceCase{"T open -z -x +z", {"505", "005", "505"}, "Road_T", 180},
                      PieceCase{"T open +x -x +z", {"505", "000", "555"}, "Road_T", 270},
                      PieceCase{"corner +z +x", {"505", "500", "555"}, "Road_Corner", 0},
                      PieceCase{"corner +x -z", {"555", "500", "505"}, "Road_Corner", 90},
                      PieceCase{"corner -z -x", {"555", "005", "505"}, "Road_Corner", 180},
                      PieceCase{"corner -x +z", {"505", "005", "555"}, "Road_Corner", 270},
                      PieceCase{"straight along x", {"555", "000", "555"}, "Road_S", 0},
                      PieceCase{"straight along z", {"505", "505", "505"}, "Road_S", 90},
                      PieceCase{"dead end open +x", {"555", "500", "555"}, "Road_E", 0},
                      PieceCase{"dead end open -z", {"555", "505", "505"}, "Road_E", 90},
                      PieceCase{"dead end open -x", {"555", "005", "555"}, "Road_E", 180},
                      PieceCase{"dead end open +z", {"505", "505", "555"}, "Road_E", 270},
                      PieceCase{"isolated", {"555", "505", "555"}, "Road", 0},
                      PieceCase{"diagonal roads do not count", {"050", "555", "050"}, "Road", 0},
                      PieceCase{"park and wall are no road", {"525", "303", "545"}, "Road", 0}));

// The turn the query reports must take the piece's base openings onto the actual road sides,
// since the builder turns the road visuals by it.
TEST(RoadPiece, ReportedTurnMapsTheBasePieceOntoEveryPattern) {
  const std::vector<std::pair<const char*, std::vector<eng::Vec3>>> base = {
      {"Road_X", {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}}},
      {"Road_T", {{1, 0, 0}, {0, 0, 1}, {0, 0, -1}}},
      {"Road_Corner", {{0, 0, 1}, {1, 0, 0}}},
      {"Road_S", {{1, 0, 0}, {-1, 0, 0}}},
      {"Road_E", {{1, 0, 0}}},
      {"Road", {}}};
  const int dx[4] = {1, 0, -1, 0}, dz[4] = {0, 1, 0, -1};
  for (int mask = 0; mask < 16; ++mask) {
    city::CityModel m;
    m.cells = city::CellGrid(3, 3, city::CellType::House);
    for (int s = 0; s < 4; ++s)
      if (mask & (1 << s)) m.cells.Set(1 + dx[s], 1 + dz[s], city::CellType::Road);
    city::RoadPiece p = city::GetRoadPiece(m.cells, 1, 1);
    eng::Quat turn = eng::Quat::Euler(0, p.rotation, 0);
    int turned = 0;
    for (const auto& [name, openings] : base)
      if (std::string(name) == p.name)
        for (const eng::Vec3& o : openings) {
          eng::Vec3 w = turn * o;
          for (int s = 0; s < 4; ++s)
            if (std::lround(w.x) == dx[s] && std::lround(w.z) == dz[s]) turned |= 1 << s;
        }
    EXPECT_EQ(turned, mask) << "pattern " << mask << " named " << p.name << " turned " << p.rotation;
  }
}

TEST(RoadPiece, CellsOutsideTheGridAreQueriedByTheirNeighbours) {
  city::CityModel m = CityFromRows({"000", "000", "000"});
  // Just outside the -x edge: only (0, 1) is an inside road neighbour.
  EXPECT_EQ(city::GetRoadPieceName(m.cells, -1, 1), "Road_E");
  // Outside a corner: no side neighbour lies inside the grid.
  EXPECT_EQ(city::GetRoadPieceName(m.cells, -1, -1), "Road");
  // Border cells see no road beyond the edge.
  EXPECT_EQ(city::GetRoadPieceName(m.cells, 0, 0), "Road_Corner");
  EXPECT_EQ(city::GetRoadPieceName(m.cells, 0, 1), "Road_T");
}

}  // namespace
