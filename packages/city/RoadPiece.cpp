#include "packages/city/RoadPiece.h"

namespace city {
namespace {

// Side bits in the order the neighbours are named: (x+1, z), (x, z+1), (x-1, z), (x, z-1).
enum : unsigned { kPosX = 1, kPosZ = 2, kNegX = 4, kNegZ = 8 };

// A turn of +90 degrees about y sends +z to +x, +x to -z, -z to -x and -x to +z.
unsigned TurnQuarter(unsigned m) {
  unsigned out = 0;
  if (m & kPosZ) out |= kPosX;
  if (m & kPosX) out |= kNegZ;
  if (m & kNegZ) out |= kNegX;
  if (m & kNegX) out |= kPosZ;
  return out;
}

struct Pattern {
  const char* name;
  unsigned base;
};

// In the order they are tried; the first pattern that matches in any rotation wins.
constexpr Pattern kPatterns[] = {
    {kRoadCross, kPosX | kPosZ | kNegX | kNegZ},
    {kRoadTee, kPosX | kPosZ | kNegZ},
    {kRoadCorner, kPosZ | kPosX},
    {kRoadStraight, kPosX | kNegX},
    {kRoadEnd, kPosX},
    {kRoadIsolated, 0},
};

}  // namespace

RoadPiece GetRoadPiece(const CellGrid& cells, int x, int z) {
  unsigned m = 0;
  if (cells.IsRoad(x + 1, z)) m |= kPosX;
  if (cells.IsRoad(x, z + 1)) m |= kPosZ;
  if (cells.IsRoad(x - 1, z)) m |= kNegX;
  if (cells.IsRoad(x, z - 1)) m |= kNegZ;
  for (const Pattern& p : kPatterns) {
    unsigned turned = p.base;
    for (int r = 0; r < 4; ++r) {
      if (turned == m) return {p.name, 90.0f * static_cast<float>(r)};
      turned = TurnQuarter(turned);
    }
  }
  return {kRoadIsolated, 0};  // unreachable: every mask matches one of the patterns
}

}  // namespace city
