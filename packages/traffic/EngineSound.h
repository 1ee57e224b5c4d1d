#pragma once
// The running engine of a car, on a child object of the car with its own AudioSource (a loop of
// "synth:engine", spatial): it plays while the car's engine is on (AI vehicle status other than
// EmptyOff: the AI or the hero drives, or the hero left it running), pitched up with the revs and
// louder with the throttle. A car frozen while unseen idles on (it is still someone's car in the
// street); a parked car is silent, and the wreck rule switches this component off (the engine is
// dead), which stops the sound.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace traffic {

class AIVehicle;
class VehicleControl;

class EngineSound : public eng::Component {
 public:
  float idlePitch = 0.8f;    // playback rate of the loop at idle revs
  float topPitch = 2.2f;     // at the highest revs
  float idleVolume = 0.35f;  // [0, 1] with the throttle released
  float fullVolume = 0.7f;   // [0, 1] at full throttle

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  eng::Ref<eng::AudioSource> source_;
  eng::Ref<VehicleControl> control_;
  eng::Ref<AIVehicle> driver_;
};

}  // namespace traffic
