/*
 * Adds triangles and boxes to the bake input so that each triangle gets its own three vertices,
 * three indices and one area.
 */
#include "engine/nav/NavMeshTypes.h"

namespace eng {

void NavMeshBuildInput::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint8_t area) {
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
  // Triangles put in by hand may have no areas listed, so the gap is filled with 0 first and the
  // new area lands on its own triangle: with two unlisted before it, 0 + 1 < 3 pads to 2.
  if (areas.size() + 1 < indices.size() / 3) areas.resize(indices.size() / 3 - 1, 0);
  areas.push_back(area);
}

void NavMeshBuildInput::AddBox(const Vec3& lo, const Vec3& hi, uint8_t area) {
  Vec3 p[8];
  for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
  // Faces wound counter-clockwise seen from outside (Recast reads upward faces as ground).
  const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (const auto& f : faces) {
    AddTriangle(p[f[0]], p[f[1]], p[f[2]], area);
    AddTriangle(p[f[0]], p[f[2]], p[f[3]], area);
  }
}

}  // namespace eng
