/*
 * Answers the car's death event with a single burst; burst_ stays set, so a repeated event or a
 * direct call does nothing more.
 */
#include "game/vehicles/CarExplosionFX.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "packages/character/EventHandler.h"

namespace game {

ENG_REGISTER_COMPONENT(CarExplosionFX, "CarExplosionFX") {
  c.Field("blast", &CarExplosionFX::blast);
  c.Field("fire", &CarExplosionFX::fire);
  c.ReadOnly("burst", [](const CarExplosionFX& f) { return eng::Json(f.burst()); });
}

void CarExplosionFX::Start() {
  character::EventHandler::RegisterEvent(gameObject(), "OnDeath", this, [this] { Burst(); });
}

void CarExplosionFX::Burst() {
  if (burst_) return;
  burst_ = true;
  // The point lies one local unit up, so it tilts with the car, while the blast itself keeps the
  // world's orientation.
  if (blast) eng::Instantiate(blast, transform().TransformPoint({0, 1.0f, 0}), eng::Quat::Identity());
  if (fire) fire->SetActive(true);
}

}  // namespace game
