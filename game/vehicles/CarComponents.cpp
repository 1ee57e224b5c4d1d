/*
 * Keeps the driver figure on the seat frame by frame until one of two ways out, both through
 * DropDriver, which clears driver so that the figure is dropped once.
 */
#include "game/vehicles/CarComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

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
  c.Handler("GetOffDriver", &CarComponents::GetOffDriver);
}

void CarComponents::Update() {
  if (!driver) return;
  if (driving) {
    eng::Transform& seat = sitPoint->transform();
    driver->transform().SetPositionAndRotation(seat.position(), seat.rotation());
    return;
  }
  // Reached when driving was cleared with the figure still aboard. This body stays for 10 s, twice
  // as long as one thrown out through GetOffDriver.
  DropDriver(10.0f);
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
  // The figure is moved to the handle before its bodies and colliders come alive, so that they do
  // not start on the seat.
  figure.transform().SetPositionAndRotation(handle.position(), handle.rotation());
  for (eng::Rigidbody* body : figure.GetComponentsInChildren<eng::Rigidbody>(true)) body->SetKinematic(false);
  for (eng::Collider* collider : figure.GetComponentsInChildren<eng::Collider>(true)) collider->SetEnabled(true);
  if (!deathSoundClips.empty())
    if (auto* voice = figure.GetComponent<eng::AudioSource>()) {
      // Relies on Range leaving out its upper bound: three clips must give 0, 1 or 2.
      const auto& clip =
          deathSoundClips[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(deathSoundClips.size())))];
      voice->clip = clip;
      voice->Play();
    }
  // Removal is only scheduled here. Taking the figure off the car keeps it from being carried
  // along meanwhile, and clearing driver stops Update from putting it back on the seat.
  eng::Destroy(&figure, removeAfter);
  figure.transform().SetParent(nullptr);
  driver = nullptr;
}

}  // namespace game
