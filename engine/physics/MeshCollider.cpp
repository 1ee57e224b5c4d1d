/*
 * Copies the scaled triangles into a Bullet triangle list and wraps that list in a tree-backed
 * static shape that owns it, so later edits to the collider's lists do not reach a shape already
 * built.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/physics/BulletConvert.h"

namespace eng {

namespace {
// Owns the triangle data the Bullet shape points into.
class OwnedMeshShape : public btBvhTriangleMeshShape {
 public:
  // The base is initialised before the member, so it takes the raw pointer while the parameter
  // still holds the mesh, and the move comes after.
  OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
      : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

 private:
  std::unique_ptr<btTriangleMesh> mesh_;
};
}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vec3& scale) const {
  auto mesh = std::make_unique<btTriangleMesh>();
  int n = static_cast<int>(vertices.size());
  // One or two indices left over at the end are dropped: 7 indices give 2 triangles.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // A triangle with an index outside the vertex list is skipped, and the rest of the mesh is
    // kept.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    mesh->addTriangle(ToBt(Scale(vertices[a], scale)), ToBt(Scale(vertices[b], scale)),
                      ToBt(Scale(vertices[c], scale)));
  }
  if (mesh->getNumTriangles() == 0) {
    Log::Warning("MeshCollider on object '" + gameObject().name + "' has no valid triangles");
    // The caller still gets a shape, one that collides with nothing, and no tree is built over
    // zero triangles.
    return std::make_unique<btEmptyShape>();
  }
  return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

ENG_REGISTER_COMPONENT(MeshCollider, "MeshCollider") {
  c.Base<Collider>();
  c.Field("vertices", &MeshCollider::vertices);
  c.Field("triangles", &MeshCollider::triangles);
}

}  // namespace eng
