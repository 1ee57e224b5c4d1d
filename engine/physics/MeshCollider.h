#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace eng {

// Static triangle mesh (ground, buildings). `triangles` holds three vertex indices per triangle.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  void SetMesh(std::vector<Vec3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    MarkShapeChanged();
  }
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  // Replacing the lists is noticed; editing them in place needs MarkShapeChanged().
  std::array<float, 4> ShapeParams() const override {
    return {static_cast<float>(vertices.size()), static_cast<float>(triangles.size()),
            vertices.empty() ? 0 : vertices[0].x, vertices.empty() ? 0 : vertices.back().z};
  }
  bool CanJoinBody() const override { return false; }
};

}  // namespace eng
