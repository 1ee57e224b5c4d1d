#pragma once
// On the root of every car: what boarding needs to know of it (the door handle, the door, the
// driver's seat, the chase-camera settings) and its AI driver figure. The figure is held on the
// seat while `driving`; thrown out (GetOffDriver, or `driving` cleared) it drops beside the door
// handle as a loose body, cries out once and is removed a few seconds later. While the hero
// stands at the door handle the AI driver waits for him. A car the level marks `parked` stands
// empty at the kerb with its engine off, and is no far car to be tidied away.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/vehicles/CameraViewSetting.h"

namespace game {

class CarComponents : public eng::Component {
 public:
  eng::Ref<eng::GameObject> handleTrigger;  // its collider is tagged "HandleTrigger"
  eng::Ref<eng::GameObject> door;
  eng::Ref<eng::GameObject> sitPoint;              // the driver's seat
  eng::Ref<eng::GameObject> driver;                // the seated AI driver; empty when the car has none
  std::vector<eng::AudioClipPtr> deathSoundClips;  // one is played when the driver is thrown out
  CameraViewSetting cameraViewSetting;
  bool driving = true;  // while true the driver is held on the seat
  bool parked = false;  // set by the level: the car stands empty at the kerb, engine off, and stays
  float waitReach = 2.5f;  // the AI driver waits while the hero stands this near the door handle

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Throws the driver out as a lifeless body (removed 5 s later); nothing without a driver.
  void GetOffDriver();

 private:
  void DropDriver(float removeAfter);
  void WaitForTheHeroAtTheDoor();
};

}  // namespace game
