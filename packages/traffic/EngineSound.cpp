/*
 * Drives a looping engine sound from the car's state. Start looks up the audio source here and the
 * car's control and AI driver through the parents; Update then silences a car that is off, or sets
 * pitch from revs and volume from throttle before starting the loop if needed.
 */
#include "packages/traffic/EngineSound.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/VehicleControl.h"

namespace traffic {

void EngineSound::Start() {
  source_ = gameObject().GetComponent<eng::AudioSource>();
  control_ = gameObject().GetComponentInParent<VehicleControl>();
  driver_ = gameObject().GetComponentInParent<AIVehicle>();
}

void EngineSound::Update() {
  eng::AudioSource* source = source_.Get();
  const AIVehicle* car = driver_.Get();
  if (!source) return;
  if (!car || car->vehicleStatus == VehicleStatus::EmptyOff) {
    if (source->isPlaying()) source->Stop();
    return;
  }
  // A frozen car's control is off: it idles.
  const VehicleControl* control = control_.Get();
  bool driven = control && control->isActiveAndEnabled();
  // Share of the way from idle to top revs: 3500 between 1000 and 6000 gives 0.5, a pitch of 1.5
  // with the defaults.
  float revs =
      driven ? (control->motorRPM() - control->idleRPM) / std::max(1.0f, control->maxRPM - control->idleRPM) : 0;
  float throttle = driven ? control->driveInput().throttle : 0;
  source->pitch = idlePitch + (topPitch - idlePitch) * std::clamp(revs, 0.0f, 1.0f);
  source->volume = idleVolume + (fullVolume - idleVolume) * std::clamp(throttle, 0.0f, 1.0f);
  if (!source->isPlaying()) source->Play();
}

void EngineSound::OnDisable() {
  // Update no longer runs once disabled, so the loop has to be ended here.
  if (eng::AudioSource* source = source_.Get()) source->Stop();
}

ENG_REGISTER_COMPONENT(EngineSound, "EngineSound") {
  c.Field("idlePitch", &EngineSound::idlePitch);
  c.Field("topPitch", &EngineSound::topPitch);
  c.Field("idleVolume", &EngineSound::idleVolume);
  c.Field("fullVolume", &EngineSound::fullVolume);
}

}  // namespace traffic
