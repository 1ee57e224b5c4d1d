#pragma once
// A polyline in world coordinates drawn as a flat ribbon facing the camera.
#include <algorithm>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> positions;
  float width = 0.1f;  // world units
  Color color = Color::White();
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int n) { positions.resize(static_cast<size_t>(std::max(0, n))); }
  void SetPosition(int i, const Vec3& p);
  Vec3 GetPosition(int i) const;
  Vec3 WorldPoint(size_t i) const;
  Bounds worldBounds() const override;
};

}  // namespace eng
