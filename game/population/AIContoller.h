#pragma once
// The traffic manager of a level: the hub of its AI population. It holds the maxima the player
// chose in the options screen ("maxcars", "maxhumans"), the running counts of cars and
// pedestrians, the car and pedestrian templates the spawner copies, and the two cameras (the
// hero's camera on foot and the car chase camera). Reached through `manager`.
//
// The R key is the mission controller's restart (through the screen flow, which also clears
// the streets first); this manager leaves it alone so one press gives one restart.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace traffic {
class VehicleCamera;
}  // namespace traffic
namespace character {
class OrbitCamera;
}  // namespace character

namespace game {

class AIContoller : public eng::Component {
 public:
  // The traffic manager of the running level; set at its creation, overwritten by the next
  // level's. A weak reference: once its level is gone it reads as empty.
  static eng::Ref<AIContoller> manager;

  bool showStatus = true;                          // draw the status overlay
  int maxVehicles = 8;                             // most AI cars; replaced at creation by the stored "maxcars"
  int maxHumans = 8;                               // most pedestrians; replaced at creation by the stored "maxhumans"
  eng::Ref<traffic::VehicleCamera> vehicleCamera;  // on while the hero drives; its target is the car
  eng::Ref<character::OrbitCamera> playerCamera;   // the camera on foot
  std::vector<eng::TemplateRef> vehiclesPrefabs;   // cars: AI driver, colliders tagged "Vehicle"
  std::vector<eng::TemplateRef> humansPrefabs;     // pedestrians: colliders tagged "Human"
  int currentVehicles = 0;                         // cars made and not yet removed: CountCarMade, CountCarGone
  int currentHumans = 0;                           // pedestrians made and not yet removed
  // The hero camera's object (transforms are held through their objects): where "near" is
  // measured from by the AI cars and the far-object remover.
  eng::Ref<eng::GameObject> player;
  int frameCount = 0;        // frames in the current frame-rate window
  float dt = 0;              // seconds in the current window
  float fps = 0;             // last measured frame rate
  float updateRate = 10.0f;  // frame-rate windows per second

  // When neither key is stored the level holds this many of each.
  static constexpr int kDefaultMaximum = 20;

  void Awake() override;
  void Update() override;
  void OnGUI() override;

  // A car of the population was made, or is gone (removed far away, or a wreck).
  void CountCarMade() { currentVehicles += 1; }
  void CountCarGone() { currentVehicles -= 1; }

  // The car the hero drives in the running level (the one the chase camera follows), or null.
  static eng::GameObject* DrivenCar();

  // Frame-rate window: one frame of `frameTime` seconds (the every-frame step calls it).
  void CountFrame(float frameTime);
};

}  // namespace game
