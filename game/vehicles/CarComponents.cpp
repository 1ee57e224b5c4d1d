#include "game/vehicles/CarComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/DriveVehicle.h"
#include "game/vehicles/VehicleOptimizer.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/FarObjectRemover.h"

namespace game {

ENG_REGISTER_RECORD(CameraViewSetting, "CameraViewSetting") {
  c.Field("cameraViews", &CameraViewSetting::cameraViews);
  c.Field("distance", &CameraViewSetting::distance);
  c.Field("height", &CameraViewSetting::height);
  c.Field("Angle", &CameraViewSetting::Angle);
}

ENG_REGISTER_COMPONENT(CarComponents, "CarComponents") {
  c.Field("handleTrigger", &CarComponents::handleTrigger);
  c.Field("door", &CarComponents::door);
  c.Field("sitPoint", &CarComponents::sitPoint);
  c.Field("driver", &CarComponents::driver);
  c.Field("deathSoundClips", &CarComponents::deathSoundClips);
  c.Field("cameraViewSetting", &CarComponents::cameraViewSetting);
  c.Field("driving", &CarComponents::driving);
  c.Field("parked", &CarComponents::parked);
  c.Field("waitReach", &CarComponents::waitReach);
  c.Handler("GetOffDriver", &CarComponents::GetOffDriver);
}

void CarComponents::Start() {
  if (!parked) return;
  if (eng::GameObject* figure = driver.Get()) eng::DestroyImmediate(figure);
  driver = nullptr;
  if (auto* ai = gameObject().GetComponent<traffic::AIVehicle>()) ai->vehicleStatus = traffic::VehicleStatus::EmptyOff;
  if (auto* remover = gameObject().GetComponent<traffic::FarObjectRemover>()) remover->SetEnabled(false);
}

void CarComponents::Update() {
  WaitForTheHeroAtTheDoor();
  if (!driver) return;
  if (driving) {
    eng::Transform& seat = sitPoint->transform();
    driver->transform().SetPositionAndRotation(seat.position(), seat.rotation());
    return;
  }
  DropDriver(10.0f);
}

// A car removed while the hero sits in it (whatever removes it) lets him out first.
void CarComponents::OnDestroy() {
  eng::Scene* scene = gameObject().scene();
  if (!scene || scene->tearingDown()) return;
  if (eng::GameObject* hero = scene->FindWithTag("Player"))
    if (auto* switcher = hero->GetComponent<DriveVehicle>()) switcher->OnCarRemoved(*this);
}

// A driving car stops and holds while the hero stands at its door, so he can get in.
void CarComponents::WaitForTheHeroAtTheDoor() {
  auto* ai = gameObject().GetComponent<traffic::AIVehicle>();
  if (!ai || ai->vehicleStatus != traffic::VehicleStatus::AI || !handleTrigger) return;
  eng::Scene* scene = gameObject().scene();
  eng::GameObject* hero = scene ? scene->FindWithTag("Player") : nullptr;
  if (!hero || !hero->activeInHierarchy()) return;
  if (Distance(hero->transform().position(), handleTrigger->transform().position()) < waitReach) ai->WaitFor(0.5f);
}

void CarComponents::GetOffDriver() {
  if (!driver) return;
  DropDriver(5.0f);
}

// The figure goes limp beside the door handle: its parts become loose bodies with their
// colliders on, it plays one of the death cries and is removed after `removeAfter` seconds.
void CarComponents::DropDriver(float removeAfter) {
  eng::GameObject& figure = *driver;
  eng::Transform& handle = handleTrigger->transform();
  figure.transform().SetPositionAndRotation(handle.position(), handle.rotation());
  for (eng::Rigidbody* body : figure.GetComponentsInChildren<eng::Rigidbody>(true)) body->SetKinematic(false);
  for (eng::Collider* collider : figure.GetComponentsInChildren<eng::Collider>(true)) collider->SetEnabled(true);
  if (!deathSoundClips.empty())
    if (auto* voice = figure.GetComponent<eng::AudioSource>()) {
      const auto& clip =
          deathSoundClips[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(deathSoundClips.size())))];
      voice->clip = clip;
      voice->Play();
    }
  eng::Destroy(&figure, removeAfter);
  figure.transform().SetParent(nullptr);
  // The body lying in the street is no part of the car: seen, it must not keep the car awake.
  if (auto* optimizer = gameObject().GetComponent<VehicleOptimizer>()) optimizer->ForgetPartsOf(figure);
  driver = nullptr;
}

}  // namespace game
