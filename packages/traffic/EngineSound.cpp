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
  if (!source) return;
  const VehicleControl* control = control_.Get();
  const AIVehicle* driver = driver_.Get();
  bool running = control && control->isActiveAndEnabled() && driver &&
                 (driver->vehicleStatus == VehicleStatus::AI || driver->vehicleStatus == VehicleStatus::Player);
  if (!running) {
    if (source->isPlaying()) source->Stop();
    return;
  }
  float revs = std::clamp((control->motorRPM() - control->idleRPM) / std::max(1.0f, control->maxRPM - control->idleRPM),
                          0.0f, 1.0f);
  source->pitch = idlePitch + (topPitch - idlePitch) * revs;
  source->volume = idleVolume + (fullVolume - idleVolume) * std::clamp(control->driveInput().throttle, 0.0f, 1.0f);
  if (!source->isPlaying()) source->Play();
}

ENG_REGISTER_COMPONENT(EngineSound, "EngineSound") {
  c.Field("idlePitch", &EngineSound::idlePitch);
  c.Field("topPitch", &EngineSound::topPitch);
  c.Field("idleVolume", &EngineSound::idleVolume);
  c.Field("fullVolume", &EngineSound::fullVolume);
}

}  // namespace traffic
