#pragma once
// On the hero: the switch between walking and driving. Standing at a car's door handle shows
// the get-in button; asking to get in (F in the keyboard control mode, the get-in button in the
// touch mode) throws the AI driver out, seats the hero, switches his parts off and hands the
// view to the chase camera; asking to get out (F again, or the get-out button) reverses it and
// sets him on his feet beside the door.
//
// F acts on each press, not while held: a press seen in one frame is offered to the next
// physics step's boarding check, and a press while driving leaves. (Acting while F is merely
// held would get the hero in and straight out again on a single tap.) F works in the touch
// mode too, standing for the buttons.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/vehicles/CharacterComponents.h"

namespace eng {
class Animator;
class Collider;
}  // namespace eng

namespace traffic {
class AIVehicle;
class VehicleControl;
class VehicleControlHub;
}  // namespace traffic

namespace game {

class AIContoller;
class CarComponents;
class BikeComponents;

class DriveVehicle : public eng::Component {
 public:
  CharacterComponents characterComponents;
  bool gettingOnCar = false;   // true while the hero sits in a car or on a two-wheeler
  bool gettingOnBike = false;  // true while the vehicle he sits on is a two-wheeler
  eng::Ref<eng::Animator> m_Animator;
  eng::Ref<CarComponents> carComponents;
  eng::Ref<BikeComponents> bikeComponents;
  eng::Ref<traffic::AIVehicle> m_AIVehicle;
  eng::Ref<traffic::VehicleControl> m_VehicleControl;
  eng::Ref<traffic::VehicleControl> m_BikeControl;
  eng::Ref<eng::GameObject> handleTrigger, door, sitPoint;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerStay(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;

  // Puts the hero into the recorded car (true) or takes him out (false).
  void SetDriverInCar(bool inCar);
  // Switches the hero's parts on (true) or off (false).
  void ComponentsStatus(bool active);
  // The driven car was wrecked: out of the car, parts on, then killed at once.
  void OnCrash();
  // The car is being removed: if the hero sits in it he gets out first, so he is never removed
  // with it.
  void OnCarRemoved(const CarComponents& car);

 private:
  traffic::VehicleControlHub* Hub() const;
  bool MayBoard(const eng::GameObject& car) const;
  bool AskedToBoard(const traffic::VehicleControlHub& hub) const;
  bool AskedToLeave(const traffic::VehicleControlHub& hub) const;
  void StandBesideTheCar(const eng::Transform& car);
  void PlaceOnFoot(const eng::Vec3& at);
  void SetHeroCamera(AIContoller& traffic, bool on);

  bool pressPending_ = false;             // F went down and no boarding check has seen it yet
  bool pressOffered_ = false;             // a physics step has offered the pending press
  bool leavePress_ = false;               // F went down this frame while driving
  eng::Vec3 leaveFrom_;                   // the door handle's position when leaving
  eng::Ref<eng::GameObject> homeParent_;  // the hero's parent on foot (the level kit's root)
};

}  // namespace game
