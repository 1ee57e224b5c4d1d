/*
 * Builds tracers and bullet holes in code as new scene objects. Each gets a component that later
 * destroys it, so a caller may ignore the returned pointer.
 */
#include "packages/character/Effects.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "packages/character/DecalRemover.h"
#include "packages/character/FadingLine.h"

namespace character {
using namespace eng;

namespace {
// Made on the first call and then shared by every hole, so a change to this material shows on all
// of them.
MaterialRef BulletHoleMaterial() {
  static MaterialRef m = [] {
    auto mat = std::make_shared<Material>();
    mat->color = Color{0.05f, 0.045f, 0.04f, 1};
    mat->glossiness = 0;
    return mat;
  }();
  return m;
}
}  // namespace

GameObject* SpawnTracer(Scene& scene, const Vec3& from, const Vec3& to, const Color& color, float width, float time) {
  GameObject* g = scene.CreateGameObject("Tracer");
  auto* line = g->AddComponent<LineRenderer>();
  line->positions = {from, to};
  line->width = width;
  line->color = color;
  g->AddComponent<FadingLine>()->duration = time;
  return g;
}

GameObject* SpawnBulletHole(Scene& scene, const Vec3& point, const Vec3& normal, float size, float lifetime,
                            Transform* carrier) {
  GameObject* g = scene.CreateGameObject("BulletHole");
  // The quad faces -z: turn it to face along the normal, just off the surface.
  Vec3 n = normal.Length() > 1e-6f ? normal.Normalized() : Vec3::Up();
  // The up hint must not run parallel to the facing direction. On a floor n is (0, 1, 0), and 1 >
  // 0.95 picks Forward instead. A normal too short to normalise has already become Up, and takes
  // the same branch.
  Vec3 up = std::fabs(n.y) > 0.95f ? Vec3::Forward() : Vec3::Up();
  g->transform().SetPositionAndRotation(point + n * 0.01f, Quat::LookRotation(n * -1.0f, up));
  g->transform().SetLocalScale({size, size, size});
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = "quad";
  r->castShadows = false;
  r->SetSharedMaterial(BulletHoleMaterial());
  g->AddComponent<DecalRemover>()->lifetime = lifetime;
  // Parenting comes last, so the pose and size above are written without regard to the carrier's
  // own transform.
  if (carrier) g->transform().SetParent(carrier, true);
  return g;
}

}  // namespace character
