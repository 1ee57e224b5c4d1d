/*
 * Resolves the shape name to a mesh on demand and keeps the world box until something it is
 * derived from changes.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer") {
  c.Base<Renderer>();
  c.Field("mesh", &MeshRenderer::mesh);
}

const std::shared_ptr<Mesh>& MeshRenderer::sharedMesh() {
  // The name is recorded even when the lookup fails, so an unknown shape is logged once, not on
  // each call. After SetMesh(), changes to `mesh` are ignored.
  if (meshName_ != mesh && meshName_ != "(code)") {
    mesh_ = Mesh::Named(mesh);
    meshName_ = mesh;
    if (!mesh_)
      Log::Error(gameObject().Path() + ": MeshRenderer.mesh '" + mesh +
                 "' is not a built-in shape (box, plane, quad, cylinder, sphere, capsule); nothing is drawn");
  }
  return mesh_;
}

namespace {
const Bounds kNoBounds{};
}  // namespace

Bounds MeshRenderer::worldBounds() const {
  const std::shared_ptr<Mesh>& m = const_cast<MeshRenderer*>(this)->sharedMesh();
  const Bounds& local = m ? m->bounds() : kNoBounds;
  const Transform& t = transform();
  // The local box is compared too, since a mesh rebuilt in place keeps its pointer.
  bool same = boundsKept_ && boundsKey_.mesh == m.get() && boundsKey_.local.min == local.min &&
              boundsKey_.local.max == local.max && boundsKey_.pose == &t && boundsKey_.poseChange == t.changeCount();
  if (!same) {
    worldBounds_ = local.Transformed(t.localToWorldMatrix());
    boundsKey_ = {m.get(), local, &t, t.changeCount()};
    boundsKept_ = true;
  }
  return worldBounds_;
}

}  // namespace eng
