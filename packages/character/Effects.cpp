#include "packages/character/Effects.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "packages/character/DecalRemover.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"

namespace eng {

ENG_REGISTER_COMPONENT(FadingLine, "FadingLine") { c.Field("duration", &FadingLine::duration); }

ENG_REGISTER_COMPONENT(TimedEffect, "TimedEffect") {
  c.Field("duration", &TimedEffect::duration);
  c.Field("startScale", &TimedEffect::startScale);
  c.Field("endScale", &TimedEffect::endScale);
}


namespace {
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
  Vec3 up = std::fabs(n.y) > 0.95f ? Vec3::Forward() : Vec3::Up();
  g->transform().SetPositionAndRotation(point + n * 0.01f, Quat::LookRotation(n * -1.0f, up));
  g->transform().SetLocalScale({size, size, size});
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = "quad";
  r->castShadows = false;
  r->SetSharedMaterial(BulletHoleMaterial());
  g->AddComponent<DecalRemover>()->lifetime = lifetime;
  if (carrier) g->transform().SetParent(carrier, true);
  return g;
}

void FadingLine::Start() {
  if (auto* line = gameObject().GetComponent<LineRenderer>()) startAlpha_ = line->color.a;
  Destroy(&gameObject(), duration > 0 ? duration : 0.01f);
}

void FadingLine::Update() {
  age_ += Time::deltaTime();
  if (auto* line = gameObject().GetComponent<LineRenderer>())
    line->color.a = startAlpha_ * Clamp01(1.0f - age_ / (duration > 0 ? duration : 0.01f));
}

void TimedEffect::Start() {
  if (auto* r = gameObject().GetComponent<MeshRenderer>()) startAlpha_ = r->material().color.a;
  if (auto* l = gameObject().GetComponentInChildren<Light>()) startIntensity_ = l->intensity;
  gameObject().transform().SetLocalScale(Vec3::One() * startScale);
  Destroy(&gameObject(), duration > 0 ? duration : 0.01f);
}

void TimedEffect::Update() {
  age_ += Time::deltaTime();
  float t = Clamp01(age_ / (duration > 0 ? duration : 0.01f));
  gameObject().transform().SetLocalScale(Vec3::One() * LerpF(startScale, endScale, t));
  if (auto* r = gameObject().GetComponent<MeshRenderer>()) r->material().color.a = startAlpha_ * (1 - t);
  if (auto* l = gameObject().GetComponentInChildren<Light>()) l->intensity = startIntensity_ * (1 - t);
}


}  // namespace eng
