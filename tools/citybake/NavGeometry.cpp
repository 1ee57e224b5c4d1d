/*
 * Reduces a scene's solid box colliders to world-aligned boxes, sorts them by height into ground
 * and obstacles, and builds a navigation mesh from them. CollectNavGeometry does the reading and
 * BakeNavigationMesh needs only its result, not the scene. A failed build comes back as a note in
 * the result.
 */
#include "tools/citybake/NavGeometry.h"

#include <cfloat>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/nav/NavMeshBuilder.h"
#include "tools/citybake/SceneWriter.h"

namespace citybake {
namespace {

// `out` is untouched when the shape is wrong; a non-numeric element makes the JSON library throw.
bool ReadVec3(const nlohmann::json& j, eng::Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

}  // namespace

NavBakeGeometry CollectNavGeometry(const eng::Scene& scene, const std::set<const eng::GameObject*>& leaveOut,
                                   float maxStep) {
  NavBakeGeometry g;
  // Inverted extremes, so the first box replaces them on every axis.
  g.bounds = {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
  for (const auto& o : scene.objects()) {
    if (!o || o->IsDestroyed() || !o->activeInHierarchy() || leaveOut.count(o.get())) continue;
    for (const auto& c : o->components()) {
      if (c->IsDestroyed() || c->ClassName() != "BoxCollider") continue;
      // Collider values are read through the registered field descriptions, looked up by the
      // component's dynamic type. Without "center" or "size" the collider is skipped; without
      // "isTrigger" it counts as solid.
      const eng::ClassInfo* info = eng::ClassRegistry::Instance().Find(std::type_index(typeid(*c)));
      const eng::FieldInfo* fc = info ? info->FindField("center") : nullptr;
      const eng::FieldInfo* fs = info ? info->FindField("size") : nullptr;
      const eng::FieldInfo* ft = info ? info->FindField("isTrigger") : nullptr;
      if (!fc || !fs) continue;
      if (ft && ft->save(c.get()) == nlohmann::json(true)) continue;
      eng::Vec3 center, size;
      if (!ReadVec3(fc->save(c.get()), center) || !ReadVec3(fs->save(c.get()), size)) continue;
      const eng::Mat4& m = o->transform().localToWorldMatrix();
      Box b{{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
      // The bits of k pick the corner's side on x, y and z: k = 5 is +x, -y, +z. All eight are
      // needed because, once rotated, any corner may be the extreme one. The height compared with
      // maxStep is that of this world box, so a tilted slab counts as taller than its thickness.
      for (int k = 0; k < 8; ++k) {
        eng::Vec3 corner{center.x + size.x * ((k & 1) ? 0.5f : -0.5f), center.y + size.y * ((k & 2) ? 0.5f : -0.5f),
                         center.z + size.z * ((k & 4) ? 0.5f : -0.5f)};
        eng::Vec3 w = m.MultiplyPoint(corner);
        b.min = eng::Min(b.min, w);
        b.max = eng::Max(b.max, w);
      }
      (b.max.y - b.min.y <= maxStep ? g.walkable : g.blocked).push_back(b);
      g.bounds.min = eng::Min(g.bounds.min, b.min);
      g.bounds.max = eng::Max(g.bounds.max, b.max);
    }
  }
  // Without any box the inverted extremes would remain, so the bounds go back to their default.
  if (g.walkable.empty() && g.blocked.empty()) g.bounds = {};
  return g;
}

NavBakeResult BakeNavigationMesh(const NavBakeGeometry& g) {
  NavBakeResult r;
  eng::NavMeshBuildInput input;
  for (const Box& b : g.walkable) input.AddBox(b.min, b.max, 0);
  // Each blocked box is passed twice: as geometry marked not walkable, and as a blocker volume.
  for (const Box& b : g.blocked) {
    input.AddBox(b.min, b.max, eng::kNavMeshNotWalkable);
    input.blockers.push_back({b.min, b.max});
  }
  std::string error;
  std::shared_ptr<eng::NavMeshAsset> mesh = eng::NavMeshBuilder::Build(input, eng::NavMeshBuildSettings{}, error);
  // The result keeps baked = false, no polygons and an empty blob; the note carries the builder's
  // reason.
  if (!mesh) {
    r.note = "the navigation mesh could not be baked: " + error;
    return r;
  }
  r.baked = true;
  r.polygons = mesh->polygonCount();
  std::string bytes = mesh->Serialize();
  r.blob.assign(bytes.begin(), bytes.end());
  return r;
}

}  // namespace citybake
