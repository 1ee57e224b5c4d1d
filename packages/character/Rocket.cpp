/*
 * Flies a projectile forward one physics step at a time and ends it in a single blast, at the
 * first obstacle or at the end of its range. FixedUpdate picks the end point and Explode does the
 * damage, the effect and the removal. Both check exploded_, so later calls do nothing.
 */
#include "packages/character/Rocket.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "packages/character/Explosion.h"
#include "packages/character/TimedEffect.h"

namespace character {
using namespace eng;

ENG_REGISTER_COMPONENT(Rocket, "Rocket") {
  c.Field("speed", &Rocket::speed);
  c.Field("damage", &Rocket::damage);
  c.Field("explosionRadius", &Rocket::explosionRadius);
  c.Field("explosionForce", &Rocket::explosionForce);
  c.Field("upwardsModifier", &Rocket::upwardsModifier);
  c.Field("range", &Rocket::range);
  c.Field("explosionEffect", &Rocket::explosionEffect);
  c.Validate(+[](const Rocket& r, eng::DataCheck& check) {
    check.RequireTemplateOf(r.explosionEffect, "explosionEffect", "TimedEffect", "an effect");
  });
  c.Field("shooter", &Rocket::shooter);
}

void Rocket::FixedUpdate() {
  if (exploded_) return;
  Transform& t = gameObject().transform();
  Vec3 dir = t.forward();
  float step = speed * Time::fixedDeltaTime();
  RaycastHit hit;
  // The ray is as long as the coming move: speed 45 with a 0.02 s step looks 0.9 units ahead, then
  // travels 0.9.
  if (eng::Physics::RaycastPast(shooter.Get(), t.position(), dir, hit, step)) {
    // Its own collider (if it has one) is part of the rocket and skipped like the shooter.
    if (!hit.collider->IsPartOf(&gameObject())) {
      // Backing off 0.05 units puts the blast centre in front of the surface, not on it.
      Explode(hit.point - dir * 0.05f);
      return;
    }
  }
  t.SetPosition(t.position() + dir * step);
  travelled_ += step;
  // Tested after the move, so a flight may overshoot the range by less than one step.
  if (travelled_ >= range) Explode(t.position());
}

void Rocket::Explode(const Vec3& point) {
  if (exploded_) return;
  // Set before the blast, so a call back into Explode during it returns at once.
  exploded_ = true;
  Explosion(point, explosionRadius, damage, explosionForce, upwardsModifier, shooter.Get());
  TemplateRef effect = explosionEffect ? explosionEffect : TemplateRef::Named("effects/explosion");
  if (GameObject* fx = Instantiate(effect, point, Quat::Identity())) {
    // The effect's final size follows the blast: radius 6 gives an end scale of 4.8.
    if (auto* fxEffect = fx->GetComponent<TimedEffect>()) fxEffect->endScale = explosionRadius * 0.8f;
  }
  gameObject().SetActive(false);
  Destroy(&gameObject());
}

}  // namespace character
