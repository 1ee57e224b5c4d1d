#pragma once
// The car physics control, on the root object of every car next to its Rigidbody: a Bullet
// raycast vehicle whose four wheel rays see what the scene's own ray cast sees (triggers and the car
// itself are not seen), tested against what stands around the wheels (WheelRaycaster). It turns a driver's requests
// (DriveInput, from the AI driver or the hero's driving controls) into engine force through a torque curve and an
// automatic gearbox, steering, brakes and the handbrake, and moves the visible wheels. The car kind (mass and size on
// the Rigidbody and colliders, power and grip here) is all scene data.
//
// While the control is disabled it applies no force at all: the vehicle leaves the physics world
// and the body rests on its own colliders (a frozen car is kinematic anyway, a wreck falls flat).
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"
#include "packages/traffic/DriveInput.h"
#include "packages/traffic/DriveInputReceiver.h"

class btRaycastVehicle;

namespace eng {
class PhysicsWorld;
class Rigidbody;
}  // namespace eng

namespace traffic {

class WheelRaycaster;

// The wheel set: the visible wheel objects, children of the car. Their positions in the car
// (at the moment the control first drives) are where the wheels sit at rest; the control then
// places and turns them every frame.
struct VehicleWheels {
  eng::Ref<eng::GameObject> frontRight, frontLeft, backRight, backLeft;
};

// What the impact listeners hear when one of the car's colliders starts touching another.
struct VehicleImpact {
  const eng::Collision& collision;  // the other collider, its object, relative velocity, contacts
  float relativeSpeed;              // |collision.relativeVelocity|, metres per second
  float speed;                      // this car's speed before the impact, metres per second
};

class VehicleControl : public eng::Component, public DriveInputReceiver {
 public:
  VehicleControl();
  ~VehicleControl() override;

  VehicleWheels carWheels;

  // Engine and gearbox.
  float maxTorque = 260.0f;                                  // newton-metres at the peak of the torque curve
  float idleRPM = 900.0f;                                    // revolutions per minute
  float peakRPM = 4200.0f;                                   // where the torque curve peaks
  float maxRPM = 6500.0f;                                    // the engine revs no higher; torque is cut there
  std::vector<float> gears{3.3f, 2.1f, 1.5f, 1.15f, 0.92f};  // forward gear ratios, first gear first
  float reverseGear = 3.2f;                                  // ratio of the reverse gear
  float finalDrive = 3.7f;                                   // differential ratio
  float shiftUpRPM = 5600.0f;                                // the automatic gearbox shifts up above this
  float shiftDownRPM = 2200.0f;                              // and down below this
  bool frontWheelDrive = false;                              // driven wheels: the front pair, else the back pair

  // Steering and brakes.
  float maxSteerAngle = 32.0f;     // degrees, front wheels at full lock
  float steerSpeed = 160.0f;       // degrees per second the front wheels turn towards the request
  float brakeForce = 3000.0f;      // newtons per wheel at full brake
  float handbrakeForce = 4000.0f;  // newtons per back wheel
  float handbrakeGrip = 0.45f;     // share of the back tyres' grip left while the handbrake is held
  float rollingBrake = 120.0f;     // newtons per wheel when neither throttle nor brake is held
  float speedLimit = 40.0f;        // metres per second; no engine force above it
  float reverseSpeedLimit = 6.0f;  // metres per second backwards

  // Wheels and suspension (every wheel alike).
  float wheelRadius = 0.35f;           // world units
  float suspensionRestLength = 0.35f;  // world units from the mount to the wheel centre at rest
  float suspensionTravel = 0.3f;       // world units the suspension may compress
  float suspensionStiffness = 40.0f;   // per unit of chassis mass
  float dampingCompression = 2.4f;
  float dampingRelaxation = 3.8f;
  float maxSuspensionForce = 20000.0f;  // newtons per wheel
  float grip = 10.5f;                   // tyre friction slip: higher holds the road better
  float rollInfluence = 0.1f;           // [0, 1]; below 1 keeps the car from rolling over in turns

  eng::Ref<eng::AudioSource> crashSound;  // played on impacts; volume from the car's speed
  // [0, 1] from the tyres' slide each step (tyre sound and marks); impacts may set it higher
  // from outside, and such a value fades by 2 per second.
  float skidAmount = 0.0f;

  // DriveInputReceiver.
  void SetDriveInput(const DriveInput& input) override;
  const DriveInput& driveInput() const { return input_; }

  // Figures for the dashboard and the AI driver.
  float speed() const;  // metres per second along the car's forward axis (negative backwards)
  float motorRPM() const { return rpm_; }
  int currentGear() const { return gear_; }    // 1.. forward, -1 reverse, 0 neutral
  float steerAngle() const { return steer_; }  // degrees, positive to the right
  int wheelsOnGround() const;
  bool hasVehicle() const { return vehicle_ != nullptr; }

  // Impact hook: listeners are called from the car's collision-enter callback, after the crash
  // sound. Returns an id for RemoveImpactListener.
  using ImpactListener = std::function<void(VehicleControl&, const VehicleImpact&)>;
  int AddImpactListener(ImpactListener listener);
  void RemoveImpactListener(int id);
  // Plays the crash sound unless it is already playing: volume speed / 10 in [0.1, 1].
  void PlayCrashSound(float speed);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& collision) override;

 private:
  bool EnsureVehicle();
  bool BuildVehicle(eng::PhysicsWorld& world, eng::Rigidbody& body);
  void DropVehicle();
  void ApplyInput(float dt);
  void UpdateGearbox(float forwardSpeed);
  float TorqueAt(float rpm) const;
  void PlaceWheels();
  void HoldStill();
  eng::GameObject* WheelObject(int i) const;

  DriveInput input_;
  std::unique_ptr<WheelRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  eng::PhysicsWorld* world_ = nullptr;
  uint64_t step_ = 0;                 // the world's step action that steps vehicle_; 0: none
  std::vector<eng::Vec3> wheelRest_;  // wheel centres at rest, car-local; empty until first built
  std::vector<bool> wheelPresent_;
  float steer_ = 0;  // degrees
  float rpm_ = 0;
  int gear_ = 1;
  int nextListener_ = 1;
  std::vector<std::pair<int, ImpactListener>> listeners_;
};

}  // namespace traffic
