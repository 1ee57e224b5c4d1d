/*
 * Turns a car into a wreck once, when its death event arrives, and the order inside Explode
 * matters. Occupants leave first, while the car's components still work; then the driving parts
 * are switched off, the remaining body is charred, and wheels and body are pushed. Removal is only
 * scheduled, so the later steps still work on a live object. The exploded flag guards the whole
 * sequence and also stops DriveVehicle from boarding the wreck.
 */
#include "game/vehicles/ExplodeCar.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/population/AIContoller.h"
#include "game/population/CreateAI.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DriveVehicle.h"
#include "game/vehicles/FlameSmoke.h"
#include "game/vehicles/VehicleOptimizer.h"
#include "packages/character/DecalRemover.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/EngineSound.h"
#include "packages/traffic/VehicleControl.h"

namespace game {

using traffic::VehicleStatus;

ENG_REGISTER_COMPONENT(ExplodeCar, "ExplodeCar") {
  c.Field("bodyForce", &ExplodeCar::bodyForce);
  c.Field("wheelForce", &ExplodeCar::wheelForce);
  c.Field("burnedMaterial", &ExplodeCar::burnedMaterial);
  c.Field("steamFX", &ExplodeCar::steamFX);
  c.Field("exploded", &ExplodeCar::exploded);
  c.Field("wheelMass", &ExplodeCar::wheelMass);
  c.Handler("Explode", &ExplodeCar::Explode);
  c.Handler("LowHealth", &ExplodeCar::LowHealth);
}

void ExplodeCar::Start() {
  character::EventHandler::RegisterEvent(gameObject(), character::events::Death, this, [this] { Explode(); });
}

void ExplodeCar::Update() {
  if (!eng::Input::GetKeyDown(eng::Key::E)) return;
  // The key goes through Health instead of calling Explode, so a car it kills dies by the usual
  // event and CarExplosionFX answers too.
  eng::GameObject& car = gameObject();
  if (auto* health = car.GetComponent<character::Health>())
    health->Damage(1000.0f, transform().position(), eng::Vec3::Zero(), nullptr, car.GetComponent<eng::BoxCollider>());
}

void ExplodeCar::LowHealth() {
  // A low-health event that comes after the wreck must not relight the steam Explode has put out.
  if (steamFX && !exploded) steamFX->SetActive(true);
}

void ExplodeCar::Explode() {
  if (exploded) return;
  // Set before anyone is taken out, so a nested or repeated call returns at once.
  exploded = true;
  eng::GameObject& car = gameObject();
  if (auto* optimizer = car.GetComponent<VehicleOptimizer>()) eng::Destroy(optimizer);

  auto* ai = car.GetComponent<traffic::AIVehicle>();
  auto* cc = car.GetComponent<CarComponents>();
  // Read once up front, because taking the hero out changes the status to EmptyOn. A car without
  // an AIVehicle counts as empty.
  VehicleStatus status = ai ? ai->vehicleStatus : VehicleStatus::EmptyOff;
  // Both branches unparent the occupant from the car. Left on the seat, he would be charred by the
  // material sweep below and destroyed along with the car.
  if (status == VehicleStatus::Player) {
    eng::GameObject* hero = car.scene()->FindWithTag("Player");
    if (!hero) throw eng::MissingReferenceError("the hero drives this car but cannot be found");
    hero->GetComponent<DriveVehicle>()->OnCrash();
  } else if (status == VehicleStatus::AI && cc) {
    cc->GetOffDriver();
  }
  if (steamFX) steamFX->SetActive(false);

  auto* control = car.GetComponent<traffic::VehicleControl>();
  // Without a VehicleControl the four references stay empty and each wheel step below is skipped.
  traffic::VehicleWheels wheels = control ? control->carWheels : traffic::VehicleWheels{};
  if (cc) cc->SetEnabled(false);
  if (ai) ai->SetEnabled(false);
  if (control) control->SetEnabled(false);
  for (auto* engine : car.GetComponentsInChildren<traffic::EngineSound>()) engine->SetEnabled(false);

  // Everything that is still the car's chars: body, cabin, door, bumpers; not the wheels, nor
  // the fire and steam drawn over it.
  auto keepsItsLook = [&](const eng::Transform& t) {
    for (const eng::Ref<eng::GameObject>* w :
         {&wheels.frontRight, &wheels.frontLeft, &wheels.backRight, &wheels.backLeft})
      if (*w && t.IsChildOf((*w)->transform())) return true;
    // The search climbs through the parents, so a renderer anywhere beneath a FlameSmoke object
    // keeps its material.
    return t.gameObject().GetComponentInParent<FlameSmoke>() != nullptr;
  };
  if (burnedMaterial)
    for (eng::MeshRenderer* r : car.GetComponentsInChildren<eng::MeshRenderer>(true))
      if (!keepsItsLook(r->transform())) r->SetSharedMaterial(burnedMaterial);

  // Right wheels go along the car's right axis and left wheels against it, so each flies outward.
  // wheelForce is multiplied in here and again in AddWheelForce: the default 100 gives 100 x 100 =
  // 10,000, and doubling the field quadruples the push.
  eng::Vec3 right = transform().right();
  if (wheels.frontRight) AddWheelForce(*wheels.frontRight, right * wheelForce);
  if (wheels.frontLeft) AddWheelForce(*wheels.frontLeft, -right * wheelForce);
  if (wheels.backRight) AddWheelForce(*wheels.backRight, right * wheelForce);
  if (wheels.backLeft) AddWheelForce(*wheels.backLeft, -right * wheelForce);

  if (auto* box = car.GetComponent<eng::BoxCollider>()) box->material.reset();
  if (auto* body = car.GetComponent<eng::Rigidbody>()) {
    body->SetMass(100.0f);
    body->AddForce(eng::Vec3{0, 1, 0} * bodyForce);
  }
  // When the car goes, CarComponents::OnDestroy still looks for a seated hero, but OnCrash has
  // already cleared gettingOnCar, so he isn't taken out twice.
  eng::Destroy(&car, 5.0f);
  RemoveDecals();
  for (eng::Light* light : car.GetComponentsInChildren<eng::Light>(true)) light->SetEnabled(false);

  // The car is counted out now, not when the wreck vanishes, and before a replacement is asked
  // for. A scene lacking either manager skips that step.
  if (AIContoller* traffic = AIContoller::manager.Get()) traffic->CountCarGone();
  if (CreateAI* spawner = CreateAI::manager.Get()) spawner->CreateVehicle();
}

void ExplodeCar::AddWheelForce(eng::GameObject& wheel, const eng::Vec3& direction) {
  // Detached with its world pose kept, the wheel no longer moves or disappears with the car, which
  // is why it needs its own timed removal below.
  wheel.transform().SetParent(nullptr, true);
  auto* box = wheel.AddComponent<eng::BoxCollider>();
  box->size = {0.3f, 0.7f, 0.7f};
  // A wheel that already has a Rigidbody keeps its mass and gets no push here.
  if (!wheel.GetComponent<eng::Rigidbody>()) {
    auto* body = wheel.AddComponent<eng::Rigidbody>();
    body->SetMass(wheelMass);
    body->AddForce(direction * wheelForce);
  }
  eng::Destroy(&wheel, 5.0f);
}

void ExplodeCar::RemoveDecals() {
  for (character::DecalRemover* d : gameObject().GetComponentsInChildren<character::DecalRemover>(true))
    d->RemoveDecal();
}

}  // namespace game
