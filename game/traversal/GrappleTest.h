#pragma once
// A ray-aimed grapple, independent of the Grapplinghook. After TryHook(), every frame it casts
// a ray straight ahead from HookOrigin; when that ray meets a collider carrying
// HookableObjectsTag the hero steps towards the point hit with gravity off and a rope is drawn
// to it. The first obstacle found within 1 unit in front of the hero ends the hook for good.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class GrappleTest : public eng::Component {
 public:
  eng::Ref<eng::GameObject> HookOrigin;    // ray start and direction; carries the rope
  float TravelSpeed = 0;                   // pull speed, units per second
  std::string HookableObjectsTag;          // tag a hit collider needs for the pull
  float maxDistance = 0;                   // length of the target ray, units
  eng::Ref<eng::GameObject> RopeOrigin;    // rope point 0
  eng::Ref<eng::GameObject> playerorigin;  // origin and direction of the obstacle probe
  bool isHooking = false;                  // while set the scan does nothing
  bool objectNearby = false;               // set by the probe; never cleared here

  static constexpr float kProbeLength = 1.0f;

  void TryHook();
  void ScanForHookableObjects();
  bool hookRequested() const { return hook; }

  void Update() override;

 private:
  void IsObjectnearby();

  bool hook = false;
};

}  // namespace game
