/*
 * Turns a damage event into a short tilt: OnHit stores a world axis and starts a countdown, and
 * ApplyPose turns the bone by an angle that shrinks with the time left. A new hit replaces the
 * running one instead of adding to it.
 */
#include "packages/character/HitFlinch.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"

namespace character {
using namespace eng;

ENG_REGISTER_COMPONENT(HitFlinch, "HitFlinch") {
  c.Field("bone", &HitFlinch::bone);
  c.Field("angle", &HitFlinch::angle, eng::Within(0, 90));
  c.Field("time", &HitFlinch::time, eng::Above(0, 10));
  c.ReadOnly("lean", [](const HitFlinch& f) { return Json(f.lean()); });
}

void HitFlinch::Start() {
  EventHandler::RegisterEvent(gameObject(), events::HealthDamage, this, [this](DamageInfo info) {
    Vec3 from = info.attacker ? info.attacker->transform().position() : info.position - info.force;
    OnHit(from, info.force);
  });
}

void HitFlinch::OnHit(const Vec3& from, const Vec3& force) {
  Vec3 push = transform().position() - from;
  // A source straight above, below or at the character gives no horizontal direction, so the force
  // is used; a vertical force in turn falls back to a backward push.
  if (push.x * push.x + push.z * push.z < 1e-6f) push = force;
  push.y = 0;
  if (push.SqrLength() < 1e-8f) push = -transform().forward();
  // Tipping about the axis across the shot moves the chest along it.
  axis_ = Cross(Vec3::Up(), push.Normalized()).Normalized();
  left_ = time;
}

void HitFlinch::ApplyPose(float dt) {
  if (left_ <= 0) return;
  left_ = std::max(0.0f, left_ - dt);
  Transform* part = transform().FindDescendant(bone);
  if (!part || !part->parent()) return;
  float a = lean();
  // The axis is in world space but the bone's local rotation is relative to its parent, so the
  // axis is converted first.
  Vec3 local = part->parent()->rotation().Inverse() * axis_;
  part->SetLocalRotation(Quat::AngleAxis(a, local) * part->localRotation());
}

}  // namespace character
