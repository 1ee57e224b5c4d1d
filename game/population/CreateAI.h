#pragma once
// The spawner of a level: on its first frame it fills the city with AI cars on traffic nodes
// out of the camera's view and with pedestrians on free points of the navigation mesh; later it
// makes one replacement car for each wrecked one. Reached through `manager`.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace eng {
class Collider;
}  // namespace eng

namespace game {

class AIContoller;

class CreateAI : public eng::Component {
 public:
  // The spawner of the running level; set at its creation, overwritten by the next level's.
  static eng::Ref<CreateAI> manager;

  float worldArea = 1000.0f;                   // radius of the traffic-node search around the spawner
  uint32_t nodeMask = 0xFFFFFFFFu;             // layers searched for traffic nodes
  bool createVehicles = true;                  // fill the city with cars on the first frame
  bool createHumans = true;                    // fill the city with pedestrians on the first frame
  eng::Ref<eng::GameObject> AiVehicleCreated;  // the car made last
  eng::TemplateRef AIVehicle;                  // the car template drawn last
  float offsetDistance = 25.0f;                // radius around a node that must be free of vehicles
  int randomWay = 0;                           // lane draw (1 or 2) of the last car put on a two-way node
  eng::Ref<eng::GameObject> player;            // the object tagged "Player", taken on the first frame
  // Failed pedestrian placements in a row after which the fill gives up (a navigation mesh too
  // small or too crowded for the maximum at the 25.0 spacing would otherwise never finish).
  int maxFailedHumanAttempts = 2000;

  // World units kept between a new pedestrian and every pedestrian or car.
  static constexpr float kHumanSpacing = 25.0f;
  // A replacement car keeps further than this from the hero.
  static constexpr float kReplacementDistance = 100.0f;

  void Awake() override;
  void Start() override;

  void CreateVehicles();  // the initial car fill
  void CreateVehicle();   // at most one car, far from the hero (after a wreck)
  void InstantiateVehicle(eng::GameObject& CurrentNode);
  void CreatPedestrians();                             // the pedestrian fill
  void CreatePedestrian();                             // one attempt with a drawn template
  void CeateAIHuman(const eng::TemplateRef& AIHuman);  // one placement attempt

  // Reorders in place; entry 0 stays where it is.
  static void ShuffleNodes(std::vector<eng::Collider*>& array);
  bool canCreateVehicle(const eng::Vec3& nodePosition) const;
  bool farFromPlayer(const eng::Vec3& nodePosition) const;

 private:
  std::vector<eng::Collider*> CollectNodes() const;
  // A copy of `t` at `position`, or nullptr when the template cannot be read or built: such a
  // template is logged once and skipped from then on, so one bad template never stops the fill.
  eng::GameObject* TryInstantiate(const eng::TemplateRef& t, const eng::Vec3& position);
  bool lastHumanPlaced_ = false;  // whether the last CeateAIHuman made a pedestrian
  std::set<std::string> unusableTemplates_;
};

}  // namespace game
