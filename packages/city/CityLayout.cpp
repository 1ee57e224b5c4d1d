/*
 * Produces a CellGrid either from a seed or from digit rows. Generation paints in layers, each
 * overwriting the last: wall, houses, roads, then parks inside the blocks. All its random draws
 * come from one local stream, so their order (x lines, z lines, parks) is part of what a seed
 * means. Parsing draws nothing and throws at the first bad row or cell.
 */
#include "packages/city/CityLayout.h"

#include <algorithm>

#include "packages/city/BuildRandom.h"

namespace city {
namespace {

// Road lines from `first` to `last` inclusive, both ends always a road, gaps of minBlock..maxBlock.
std::vector<int> RoadLines(int first, int last, int minBlock, int maxBlock, BuildRandom& random) {
  std::vector<int> lines;
  if (last < first) return lines;
  lines.push_back(first);
  int p = first;
  while (true) {
    int next = p + random.Range(minBlock, maxBlock) + 1;
    if (next >= last - minBlock) break;
    lines.push_back(next);
    p = next;
  }
  if (last - first > minBlock) lines.push_back(last);
  return lines;
}

}  // namespace

CellGrid GenerateLayout(const LayoutSettings& s) {
  CellGrid g(std::max(0, s.width), std::max(0, s.length), CellType::Empty);
  if (g.width() == 0 || g.length() == 0) return g;
  BuildRandom random(s.seed);
  // Raising maxBlock to minBlock keeps the range passed to Range from being empty.
  int minBlock = std::max(1, s.minBlock), maxBlock = std::max(minBlock, s.maxBlock);

  int lo = s.cityWall ? 1 : 0;
  // With a wall, a width of 2 gives lo = 1 and hiX = 0: there is no interior, RoadLines returns no
  // lines and the fill loops do not run.
  int hiX = g.width() - 1 - lo, hiZ = g.length() - 1 - lo;
  if (s.cityWall)
    for (int x = 0; x < g.width(); ++x)
      for (int z = 0; z < g.length(); ++z)
        if (x == 0 || z == 0 || x == g.width() - 1 || z == g.length() - 1) g.Set(x, z, CellType::CityWall);

  std::vector<int> xs = RoadLines(lo, hiX, minBlock, maxBlock, random);
  std::vector<int> zs = RoadLines(lo, hiZ, minBlock, maxBlock, random);
  for (int x = lo; x <= hiX; ++x)
    for (int z = lo; z <= hiZ; ++z) g.Set(x, z, CellType::House);
  for (int x : xs)
    for (int z = lo; z <= hiZ; ++z) g.Set(x, z, CellType::Road);
  for (int z : zs)
    for (int x = lo; x <= hiX; ++x) g.Set(x, z, CellType::Road);

  // Blocks between consecutive road lines: some become parks. Cells beyond the last road line
  // (a thin edge strip) stay houses.
  for (size_t i = 0; i + 1 < xs.size(); ++i)
    for (size_t k = 0; k + 1 < zs.size(); ++k) {
      // NextFloat stays below 1, so a chance of 1 turns every block into a park and 0 turns none.
      if (random.NextFloat() >= s.parkChance) continue;
      for (int x = xs[i] + 1; x < xs[i + 1]; ++x)
        for (int z = zs[k] + 1; z < zs[k + 1]; ++z) g.Set(x, z, CellType::Park);
    }
  return g;
}

CellGrid ParseLiteralGrid(const std::vector<std::string>& rows) {
  if (rows.empty()) throw LiteralGridError(-1, -1, "the grid has no rows");
  // Row 0 sets the width that the other rows must match.
  int width = static_cast<int>(rows[0].size());
  if (width == 0) throw LiteralGridError(0, -1, "row 0 is empty");
  int length = static_cast<int>(rows.size());
  CellGrid g(width, length);
  for (int r = 0; r < length; ++r) {
    const std::string& row = rows[static_cast<size_t>(r)];
    if (static_cast<int>(row.size()) != width)
      throw LiteralGridError(r, -1,
                             "row " + std::to_string(r) + " has " + std::to_string(row.size()) +
                                 " cells, but row 0 has " + std::to_string(width));
    for (int c = 0; c < width; ++c) {
      char ch = row[static_cast<size_t>(c)];
      if (ch < '0' || ch >= '0' + kCellTypeCount)
        throw LiteralGridError(r, c,
                               std::string("cell '") + ch + "' at row " + std::to_string(r) + ", column " +
                                   std::to_string(c) + " is not a cell type digit 0..5");
      // Rows run from far to near, so z is flipped: of three rows, row 0 lands on z = 2 and row 2
      // on z = 0.
      g.Set(c, length - 1 - r, static_cast<CellType>(ch - '0'));
    }
  }
  return g;
}

}  // namespace city
