#pragma once
// The AI driver of a car, on the car's root next to its VehicleControl. While its status is AI it
// drives from traffic node to traffic node: it keeps to its lane (the node's width distance to the
// side of the node line), picks a way at every junction, slows for corners, keeps its distance
// to the car ahead, stops for people and the hero in front of it, waits its turn at junctions,
// and gets itself free when stuck or flipped. In the other statuses it leaves the car alone
// (Player: the hero's controls drive) or holds it parked (Empty).
//
// Lanes. The lane side is the side of the node line seen from a node's previous node towards
// its next node: Right, Left, or Center (on the line). A car keeps to the same side of its own
// direction of travel from road to road, so the side is worked out again after each junction;
// cars set up as the spawner sets them up (Left going to next nodes, Right going to previous
// ones) keep to the left of their way, and oncoming cars pass on the other side. On a one-way
// road ("OnWay" nodes) cars drive on the node line.
//
// Junctions. Right of way goes by arrival: a car reserves the junction it is about to enter
// (with the junction right behind it, when two junctions touch) and enters only when no other
// car holds it; it lets go once it has left. So two cars are never in a junction at once, and
// nobody meets oncoming traffic inside one.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "packages/traffic/DriveInput.h"

namespace traffic {

class VehicleControl;

enum class VehicleStatus { EmptyOff = 0, EmptyOn = 1, AI = 2, Player = 3 };
enum class LaneSide { Center = 1, Right = 2, Left = 3 };
// Which link of its nodes a car follows: towards each node's next one, or its previous one.
enum class TravelStatus { NextPoint, PreviousPoint };

}  // namespace traffic

ENG_ENUM_NUMBERS(traffic::VehicleStatus, "a vehicle status", traffic::VehicleStatus::EmptyOff,
                 traffic::VehicleStatus::EmptyOn, traffic::VehicleStatus::AI, traffic::VehicleStatus::Player);
ENG_ENUM_NUMBERS(traffic::LaneSide, "a lane side", traffic::LaneSide::Center, traffic::LaneSide::Right,
                 traffic::LaneSide::Left);
ENG_ENUM_NAMES(traffic::TravelStatus, "a travel status", {traffic::TravelStatus::NextPoint, "NextPoint"},
               {traffic::TravelStatus::PreviousPoint, "PreviousPoint"});

namespace traffic {

class AIVehicle : public eng::Component {
 public:
  VehicleStatus vehicleStatus = VehicleStatus::AI;
  LaneSide laneSide = LaneSide::Left;
  TravelStatus travelStatus = TravelStatus::NextPoint;
  eng::Ref<eng::GameObject> currentNode;   // the traffic object the car comes from
  eng::Ref<eng::GameObject> nextNode;      // the traffic object it drives to

  float cruiseSpeed = 10.0f;               // metres per second on a straight road
  float cornerSpeed = 4.5f;                // metres per second through a turn
  float switchDistance = 4.5f;             // world units from a lane point at which the next one is taken
  float sensorLength = 14.0f;              // world units the driver looks ahead for cars and people
  float keepDistance = 3.0f;               // world units left to the car or person ahead when stopped
  eng::Vec3 sensorOrigin{0, 0.35f, 2.3f};  // car-local point at the front bumper the looks start from
  float junctionStopDistance = 10.0f;      // world units from a junction's centre where a car waits
  float stuckTime = 3.0f;                  // seconds without progress before the driver backs off
  float flippedTime = 2.0f;                // seconds on its side or roof before the car is put back on a road

  float engineRPM() const;  // the car's engine revolutions per minute, for the tachometer
  // The driver brakes and holds for `seconds` (someone stands at the door); asked again while
  // waiting it holds on. Driving on afterwards needs no further word.
  void WaitFor(float seconds);
  bool waiting() const { return waitFor_ > 0; }
  // The point the driver steers to and the speed it wants, as of the last physics step.
  const eng::Vec3& steerTarget() const { return aim_; }
  float targetSpeed() const { return wantSpeed_; }
  int recoveries() const { return recoveries_; }  // times the driver had to get itself free

  void Awake() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Planning.
  void AttachToNearestNode();
  void FaceTravelDirection();
  eng::GameObject* ChooseAfter(eng::GameObject& node, eng::GameObject* from) const;
  void Advance();
  void PlanIfLinksChanged();
  bool PassReachedNodes(const eng::Vec3& pos, const eng::Vec3& forward);
  float SteerTowardsAim(const VehicleControl& control, const eng::Vec3& pos, const eng::Vec3& forward,
                        DriveInput& input) const;
  float WantedSpeed(const eng::Vec3& pos, float headingError);
  bool RecoverIfStuckOrFlipped(VehicleControl& control, const eng::Vec3& pos, float want, DriveInput& input);
  void WorkPedals(float speed, float want, DriveInput& input) const;
  eng::Vec3 LanePoint(eng::GameObject& node, eng::GameObject* from, eng::GameObject* to) const;
  float LaneOffset(eng::GameObject& node) const;
  void UpdateLaneSide(eng::GameObject& from, eng::GameObject& to);
  float TurnAngleAt(eng::GameObject& node, eng::GameObject* from, eng::GameObject* to) const;
  // Junction right of way.
  bool ReserveAhead();
  void ReleaseJunctions(bool all);
  // Looking ahead.
  float FreeDistanceAhead(const eng::Vec3& towards) const;
  float HalfWidth() const;
  // Recovery.
  bool Recovering(DriveInput& input);
  void PutOnNearestNodeOutOfView(bool turnRound);

  void Drive(VehicleControl& control);
  void Park(VehicleControl& control, bool engineOn);

  eng::Ref<VehicleControl> control_;
  eng::Ref<eng::GameObject> afterNext_;                // where the car goes once it reaches nextNode
  eng::Ref<eng::GameObject> held_[2];                  // junctions this car holds
  eng::Ref<eng::GameObject> plannedFrom_, plannedTo_;  // the links the plan was made for
  int sideOfTravel_ = -1;                              // +1 keeps right of its way, -1 left, 0 on the line
  bool faced_ = false;
  eng::Vec3 aim_;
  float wantSpeed_ = 0;
  float stuckFor_ = 0, flippedFor_ = 0, reverseFor_ = 0;
  float waitFor_ = 0;  // seconds left holding still for someone at the door
  int failedRecoveries_ = 0;
  int recoveries_ = 0;
  eng::Vec3 progressPoint_;
};

}  // namespace traffic
