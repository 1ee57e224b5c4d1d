#pragma once
// Plain records of the navigation mesh: bake input and settings, query results.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Areas 0..15; area 0 is the default walkable ground. A mask allows area i when bit i is set.
constexpr int kNavMeshAreaCount = 16;
constexpr int kNavMeshAllAreas = -1;
// Triangle area meaning "solid but never walkable" (walls, roofs of blocked buildings).
constexpr uint8_t kNavMeshNotWalkable = 0xFF;

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;    // world units
  float agentHeight = 2.0f;    // world units
  float agentClimb = 0.4f;     // highest step an agent walks up, world units
  float agentSlope = 45.0f;    // steepest walkable slope, degrees
  float cellSize = 0.3f;       // horizontal voxel size, world units
  float cellHeight = 0.2f;     // vertical voxel size, world units
  int tileSize = 128;          // cells along each side of a tile; large cities get several tiles
  float minRegionArea = 2.0f;  // square world units; smaller islands are dropped
};

// A world-space axis-aligned box.
struct NavMeshBox {
  Vec3 min, max;
};

struct NavMeshAreaBox {
  NavMeshBox box;
  int area = 0;  // walkable ground inside the box gets this area (roads, roofs, ...)
};

// What the bake reads: triangles (world space), boxes whose inside stays off the mesh, and
// boxes that give the ground inside them another area.
struct NavMeshBuildInput {
  std::vector<Vec3> vertices;
  std::vector<int> indices;    // three per triangle
  std::vector<uint8_t> areas;  // one per triangle: 0..15 or kNavMeshNotWalkable; empty: all 0
  std::vector<NavMeshBox> blockers;
  std::vector<NavMeshAreaBox> areaBoxes;

  void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint8_t area = 0);
  // The twelve triangles of an axis-aligned box.
  void AddBox(const Vec3& min, const Vec3& max, uint8_t area = 0);
};

// Result of NavMesh::SamplePosition. On failure `hit` is false and position and distance are
// +infinity on every axis, so a caller that ignores the flag gets a point far from everything.
struct NavMeshHit {
  Vec3 position{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                std::numeric_limits<float>::infinity()};
  Vec3 normal = Vec3::Up();
  float distance = std::numeric_limits<float>::infinity();
  int mask = 0;  // area bit of the polygon hit
  bool hit = false;
};

struct NavMeshTriangulation {
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
  std::vector<int> areas;    // one per triangle
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
  std::vector<Vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  float Length() const {
    float d = 0;
    for (size_t i = 1; i < corners.size(); ++i) d += Distance(corners[i - 1], corners[i]);
    return d;
  }
};

}  // namespace eng
