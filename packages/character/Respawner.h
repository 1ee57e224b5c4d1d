#pragma once
// Brings its object back some time after the object was switched off: when the component is
// created it records the object's world position and rotation; whenever the object itself is
// deactivated (a taken pickup, a dead enemy that should return), it reactivates the object at
// that pose after `delay` seconds of scaled game time and raises "OnRespawn" on it.
//
// The comeback is a delayed call bound to this component. Delayed calls keep running while
// their object is inactive (unlike timed sequences, which the engine stops), and they end with
// the component, so a destroyed object never comes back.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"

namespace character {

class Respawner : public eng::Component {
 public:
  float delay = 10;  // seconds of scaled game time between switch-off and comeback

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Takes the object's present pose as the place it comes back to.
  void RecordPose();
  const eng::Vec3& spawnPosition() const { return position_; }
  const eng::Quat& spawnRotation() const { return rotation_; }
  bool comebackPending() const { return pending_.IsActive(); }

 private:
  void ComeBack();

  eng::Vec3 position_;
  eng::Quat rotation_;
  eng::Tween pending_;
};

}  // namespace character
