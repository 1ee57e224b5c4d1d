/*
 * Answers the car's death event with one blast: Start subscribes Burst, which spawns the effect,
 * runs the explosion from the same centre and then lights the fire. ExplodeCar listens to the same
 * event, and nothing here relies on which of the two runs first.
 */
#include "game/vehicles/CarExplosionFX.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/Registry.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Explosion.h"
#include "packages/traffic/VehicleControl.h"

namespace game {

ENG_REGISTER_COMPONENT(CarExplosionFX, "CarExplosionFX") {
  c.Field("blast", &CarExplosionFX::blast);
  c.Validate(+[](const CarExplosionFX& f, eng::DataCheck& check) {
    check.RequireTemplateOf(f.blast, "blast", "TimedEffect", "an effect");
  });
  c.Field("fire", &CarExplosionFX::fire);
  c.Field("blastRadius", &CarExplosionFX::blastRadius);
  c.Field("blastDamage", &CarExplosionFX::blastDamage);
  c.Field("blastForce", &CarExplosionFX::blastForce);
  c.ReadOnly("burst", [](const CarExplosionFX& f) { return eng::Json(f.burst()); });
}

void CarExplosionFX::Start() {
  character::EventHandler::RegisterEvent(gameObject(), character::events::Death, this, [this] { Burst(); });
}

void CarExplosionFX::Burst() {
  // Burst is public as well as an event callback, so this latch makes a second call do nothing.
  if (burst_) return;
  burst_ = true;
  // One unit up the car's own axis, not the world's: for a car on its roof the centre lies below
  // its origin.
  eng::Vec3 centre = transform().TransformPoint({0, 1.0f, 0});
  if (blast) eng::Instantiate(blast, centre, eng::Quat::Identity());
  // The wreck and its wheels fly as the wreck throws them, not pushed again by their own blast.
  std::vector<const eng::GameObject*> wreck{&gameObject()};
  // ExplodeCar detaches the wheels on the same event, so they are listed one by one instead of
  // being looked for under the car.
  if (auto* control = gameObject().GetComponent<traffic::VehicleControl>())
    for (const eng::GameObject* w : {control->carWheels.frontRight.Get(), control->carWheels.frontLeft.Get(),
                                     control->carWheels.backRight.Get(), control->carWheels.backLeft.Get()})
      if (w) wreck.push_back(w);
  character::Explosion(centre, blastRadius, blastDamage, blastForce, 1.0f, nullptr, wreck);
  if (fire) fire->SetActive(true);
}

}  // namespace game
