#include "packages/character/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "packages/character/CharacterLocomotion.h"
#include "packages/character/PlayerInput.h"

namespace character {
using namespace eng;

GameObject* OrbitCamera::Target() {
  if (GameObject* t = target.Get()) return t;
  if (Transform* p = transform().parent())
    if (PlayerInput* in = p->gameObject().GetComponentInParent<PlayerInput>()) {
      target = Ref<GameObject>(&in->gameObject());
      return target.Get();
    }
  if (Scene* s = gameObject().scene())
    if (GameObject* hero = s->FindWithTag("Player")) {
      target = Ref<GameObject>(hero);
      return hero;
    }
  return nullptr;
}

void OrbitCamera::Start() {
  if (GameObject* t = Target(); t && alignOnStart) yaw = t->transform().eulerAngles().y;
  Snap();
}

void OrbitCamera::Look(const Vec2& d) {
  yaw = std::fmod(yaw + d.x, 360.0f);
  pitch = std::clamp(pitch + d.y, minPitch, maxPitch);
}

Vec3 OrbitCamera::flatForward() const {
  float r = yaw * kDeg2Rad;
  return {std::sin(r), 0, std::cos(r)};
}

// The view as last placed: the camera object may sit under the hero, whose turns in the
// physics steps would otherwise swing it until the next placement.
Vec3 OrbitCamera::aimOrigin() const { return placed_ ? viewPosition_ : transform().position(); }
Vec3 OrbitCamera::aimDirection() const { return placed_ ? viewRotation_ * Vec3::Forward() : transform().forward(); }

void OrbitCamera::Snap() { Place(0, true); }

void OrbitCamera::Update() {
  if (GameObject* t = Target())
    if (PlayerInput* in = t->GetComponent<PlayerInput>(); in && Time::timeScale() > 0)
      Look(in->commands().look);  // a paused game's view stands still
  Place(Time::deltaTime(), false);
}

void OrbitCamera::Place(float dt, bool snap) {
  GameObject* t = Target();
  if (!t) return;
  Quat view = Quat::Euler(pitch, yaw, 0);
  Vec3 right = view * Vec3::Right();
  // Follow the hero where it is drawn, not where its last physics step left it.
  auto* loco = t->GetComponent<CharacterLocomotion>();
  Vec3 at = loco ? loco->smoothPosition() : t->transform().position();
  Vec3 wantedPivot = at + Vec3{0, pivotHeight, 0} + right * shoulderOffset;
  if (snap || !placed_) pivot_ = wantedPivot;
  else pivot_ = Lerp(pivot_, wantedPivot, 1 - std::exp(-followSharpness * dt));
  // A pivot that lags far behind (a teleport, a fast car) jumps rather than flies.
  if (Distance(pivot_, wantedPivot) > 3) pivot_ = wantedPivot;

  // The shoulder offset must not put the pivot inside a wall next to the hero: a ball of the
  // camera's clearance is swept from his head out to the shoulder point.
  Vec3 head = at + Vec3{0, pivotHeight, 0};
  Vec3 side = pivot_ - head;
  float sideLen = side.Length();
  if (sideLen > 1e-3f) {
    RaycastHit h;
    if (eng::Physics::SphereCast(t, head, collisionRadius, side / sideLen, h, sideLen))
      pivot_ = head + side / sideLen * h.distance;
  }

  // Then back along the view: the camera stops where the ball first meets a wall, a car or a
  // post (anything solid but the hero), so it never sits inside one nor behind one.
  Vec3 back = view * Vec3{0, 0, -1};
  float allowed = distance;
  RaycastHit h;
  if (eng::Physics::SphereCast(t, pivot_, collisionRadius, back, h, distance)) allowed = h.distance;
  allowed = std::clamp(allowed, std::min(minDistance, distance), distance);
  if (snap || currentDistance_ < 0 || allowed < currentDistance_) currentDistance_ = allowed;
  else currentDistance_ = LerpF(currentDistance_, allowed, 1 - std::exp(-returnSharpness * dt));
  viewPosition_ = pivot_ + back * currentDistance_;
  // Pressed close, the camera would look out through his head or his gear: his body is not
  // drawn then, nor any part of his kit the camera stands in.
  bool hide = currentDistance_ < hideTargetCloserThan;
  if (hide != targetHidden_) {
    SetBodyDrawn(*t, !hide);
    targetHidden_ = hide;
  }
  HideKitAround(*t, viewPosition_);
  viewRotation_ = view;
  transform().SetPositionAndRotation(viewPosition_, viewRotation_);
  placed_ = true;
}

// The hero's rigid kit (the hook launcher on his shoulder, a gun in his hand) is drawn by plain
// mesh renderers: one whose box the camera stands in, or nearly, is hidden until it clears.
void OrbitCamera::HideKitAround(GameObject& hero, const Vec3& eye) {
  for (MeshRenderer* r : hero.GetComponentsInChildren<MeshRenderer>()) {
    Bounds b = r->worldBounds();
    b.min = b.min - Vec3::One() * kKitClearance;
    b.max = b.max + Vec3::One() * kKitClearance;
    bool inside = b.Contains(eye);
    bool hidden = std::find_if(hiddenKit_.begin(), hiddenKit_.end(),
                               [r](const Ref<MeshRenderer>& k) { return k.Get() == r; }) != hiddenKit_.end();
    if (inside == hidden || (inside && !r->enabled())) continue;
    r->SetEnabled(!inside);
    if (inside) hiddenKit_.emplace_back(r);
    else std::erase_if(hiddenKit_, [r](const Ref<MeshRenderer>& k) { return k.Get() == r; });
  }
}

ENG_REGISTER_COMPONENT(OrbitCamera, "OrbitCamera") {
  c.Field("target", &OrbitCamera::target);
  c.Field("distance", &OrbitCamera::distance);
  c.Field("minDistance", &OrbitCamera::minDistance);
  c.Field("pivotHeight", &OrbitCamera::pivotHeight);
  c.Field("shoulderOffset", &OrbitCamera::shoulderOffset);
  c.Field("yaw", &OrbitCamera::yaw);
  c.Field("pitch", &OrbitCamera::pitch);
  c.Field("minPitch", &OrbitCamera::minPitch);
  c.Field("maxPitch", &OrbitCamera::maxPitch);
  c.Field("followSharpness", &OrbitCamera::followSharpness);
  c.Field("returnSharpness", &OrbitCamera::returnSharpness);
  c.Field("collisionRadius", &OrbitCamera::collisionRadius);
  c.Field("alignOnStart", &OrbitCamera::alignOnStart);
  c.Field("hideTargetCloserThan", &OrbitCamera::hideTargetCloserThan);
  c.ReadOnly("currentDistance", [](const OrbitCamera& o) { return Json(o.currentDistance()); });
}

}  // namespace character
