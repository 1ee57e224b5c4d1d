#pragma once
// The road-piece query: which kind of road piece a cell would be, judged only from which of its
// four side neighbours are road cells inside the grid (the cell itself is not looked at).
//
// Each piece has a base orientation; `rotation` is the turn about world y (degrees, one of
// 0, 90, 180, 270) that takes the base piece onto the cell's pattern. Base openings:
//   Road_X: +x +z -x -z    Road_T: +x +z -z (closed at -x)    Road_Corner: +z +x
//   Road_S: +x -x (along x)    Road_E: +x (dead end closed at -x)    Road: none
// A turn of +90 maps +z to +x and +x to -z, as Quat::Euler(0, 90, 0) does.
#include <string>

#include "packages/city/CityModel.h"

namespace city {

inline constexpr const char* kRoadCross = "Road_X";
inline constexpr const char* kRoadTee = "Road_T";
inline constexpr const char* kRoadCorner = "Road_Corner";
inline constexpr const char* kRoadStraight = "Road_S";
inline constexpr const char* kRoadEnd = "Road_E";
inline constexpr const char* kRoadIsolated = "Road";

struct RoadPiece {
  const char* name = kRoadIsolated;
  float rotation = 0;  // degrees about world y
};

RoadPiece GetRoadPiece(const CellGrid& cells, int x, int z);
inline std::string GetRoadPieceName(const CellGrid& cells, int x, int z) { return GetRoadPiece(cells, x, z).name; }

}  // namespace city
