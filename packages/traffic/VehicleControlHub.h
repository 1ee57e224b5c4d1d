#pragma once
// The level's driving controls, one per level. It holds the control mode the level plays
// with, the on-screen get-in button (which the boarding check shows and hides), and the
// driving request that the get-in button sets and the get-out button clears. While the chase
// camera follows a car (VehicleCamera::followed), it turns the player's controls into a DriveInput and hands
// it every frame to the DriveInputReceiver on that car (its physics control).
//
//   the keyboard, in either mode:   W / Up accelerate, S / Down brake and reverse,
//                                   A / Left and D / Right steer, B or Left Ctrl handbrake
//   the on-screen buttons, too:     HoldButtons bound to PressButtonEvent / ReleaseButtonEvent
//                                   with the DriveControl number as argument
// The mode says how getting in and out is asked for (the keyboard's F, or the get-in and
// get-out buttons); F works in both.
// In both modes C (or the camera button, CameraViewButtonEvent) cycles the chase camera's
// views; getting in and out with F in simple mode is the game's own key.
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "packages/traffic/DriveInput.h"

namespace traffic {

class VehicleCamera;

enum class ControlMode { Simple = 1, Touch = 2 };

}  // namespace traffic

ENG_ENUM_NUMBERS(traffic::ControlMode, "a control mode", traffic::ControlMode::Simple, traffic::ControlMode::Touch);

namespace traffic {

// What a held on-screen driving button does (the argument its bindings pass).
enum class DriveControl { SteerLeft = 0, SteerRight = 1, Accelerate = 2, Brake = 3, Handbrake = 4, Count = 5 };

class VehicleControlHub : public eng::Component {
 public:
  ControlMode controlMode = ControlMode::Touch;
  eng::Ref<eng::GameObject> getInButton;  // shown by the game while the hero stands at a door handle
  eng::Ref<VehicleCamera> vehicleCamera;  // empty: the scene's chase camera, found on first use
  bool driving = false;                   // the player asks to drive: set by get in, cleared by get out
  float steerRate = 4.0f;                 // per second: how fast steering moves to full lock and back

  void Update() override;
  void OnDisable() override;

  // On-screen buttons ---------------------------------------------------------------
  void GetInButtonEvent() { driving = true; }
  void GetOutButtonEvent() { driving = false; }
  void CameraViewButtonEvent();
  void PressButtonEvent(int control);  // a DriveControl
  void ReleaseButtonEvent(int control);

  bool held(DriveControl control) const;
  // The input as sent last (or as it would be sent this frame, when not driving).
  const DriveInput& currentInput() const { return input_; }
  VehicleCamera* Camera();

 private:
  DriveInput Wanted() const;
  eng::Component* ReceiverOn(eng::GameObject& car);
  void SendNeutralToLast();

  bool held_[static_cast<int>(DriveControl::Count)] = {};
  DriveInput input_;
  eng::Ref<eng::Component> lastReceiver_;  // the receiver that took the input last
  eng::Ref<eng::GameObject> receiverCar_;  // the car it was found on
};

}  // namespace traffic
