#pragma once
// Game-facing queries on the active scene's navigation mesh. With no mesh (missing file, empty
// bake) samples fail, paths are invalid and the triangulation is empty; nothing throws.
#include "engine/nav/NavMeshTypes.h"

namespace eng {

class NavMesh {
 public:
  static constexpr int AllAreas = kNavMeshAllAreas;

  // Nearest point of the mesh within maxDistance (world units) on an allowed area. On failure
  // `hit.hit` is false and `hit.position` is (+inf, +inf, +inf).
  static bool SamplePosition(const Vec3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
  // Every polygon of the mesh as triangles, with their areas.
  static NavMeshTriangulation CalculateTriangulation();
  // The corners of the box around every vertex of the triangulation (infinities, min above max,
  // when there is no mesh).
  static void MeasureBounds(Vec3& minPoint, Vec3& maxPoint);
  // Corners of the shortest path between two points near the mesh; false when there is none.
  static bool CalculatePath(const Vec3& source, const Vec3& target, int areaMask, NavMeshPath& path);
};

}  // namespace eng
