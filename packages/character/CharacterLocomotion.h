#pragma once
// The hero's movement controller on a Rigidbody and a CapsuleCollider: walking and running
// with quick acceleration, jumping, gravity, turning towards the way it moves (or towards the
// aim while aiming), standing still on ground and slopes without sliding, pushes from hits
// and explosions ("OnHealthDamage"), knock-downs ("OnTakedown": fall, lie, get up if alive)
// and death ("OnDeath"; "OnRespawn" brings it back to its feet).
//
// The controller moves the body only in physics steps. It is told where to go by a handler
// (LocomotionHandler reads the player's commands; an AI could call the same operations).
// Switched off, it stops steering the body: no walking, turning or jumping.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Rigidbody;
class CapsuleCollider;
}  // namespace eng

namespace character {

struct DamageInfo;

enum class LocomotionState { Moving, KnockedDown, GettingUp, Dead };

class CharacterLocomotion : public eng::Component {
 public:
  // Fields (scene data).
  float walkSpeed = 2.6f;      // m/s at a full walking push
  float runSpeed = 6.0f;       // m/s while running
  float acceleration = 35.0f;  // m/s² towards the wished speed on the ground
  float deceleration = 45.0f;  // m/s² when the stick is let go (no sliding)
  float airControl = 8.0f;     // m/s² of steering in the air
  float turnSpeed = 720.0f;    // degrees per second towards the heading
  float jumpHeight = 1.25f;    // metres of a standing jump
  float slopeLimit = 50.0f;    // steepest walkable ground, degrees
  float groundProbe = 0.25f;   // how far below the feet ground still counts (steps, slopes)
  float stepHeight = 0.3f;     // kerbs and steps up to this high are walked up without a jump
  float coyoteTime = 0.12f;    // a jump still leaves this long after walking off an edge
  float jumpBuffer = 0.15f;    // a jump asked for this long before landing still happens
  float pushRecovery = 0.6f;   // seconds of weak control after a push
  float lieTime = 1.8f;        // seconds lying after a knock-down, once on the ground
  float getUpTime = 0.9f;      // seconds of getting up
  float pushScale = 1.0f;      // multiplies hit forces (newton-seconds) on the body
  bool alwaysAim = false;      // while on, the hero faces the aim direction

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  // Commands (from the handler) ------------------------------------------------------
  // World direction on the ground (length 0..1 is the push) and whether to run.
  void SetMoveInput(const eng::Vec3& direction, bool run);
  // Horizontal direction the hero faces while aiming (camera forward).
  void SetAimDirection(const eng::Vec3& direction) { aimDirection_ = direction; }
  // Faces the aim direction for `seconds` (firing while not always aiming).
  void AimFor(float seconds);
  void Jump();
  void KnockDown(const eng::Vec3& force);

  // State ----------------------------------------------------------------------------
  bool grounded() const { return grounded_; }
  bool aiming() const;
  LocomotionState state() const { return state_; }
  std::string stateName() const;
  eng::Vec3 groundNormal() const { return groundNormal_; }
  eng::Vec3 velocity() const;
  float horizontalSpeed() const;
  // Travel along the ground (m) since creation, for footsteps.
  float groundDistance() const { return groundDistance_; }
  float runSpeedShare() const;  // 0 standing, 0.5 walking, 1 running (for the animator)
  int jumps() const { return jumps_; }
  // Where the body is drawn: between the poses of the last two physics steps by how far the
  // frame has run into the next step, so the hero and the camera move smoothly at any frame
  // rate although the body moves in fixed steps.
  eng::Vec3 smoothPosition() const;
  // Moves the drawn body (the "Hips" part) to smoothPosition(); called after the animators.
  void ApplyVisualSmoothing();

  // Handlers for the aim-lock control and scenarios.
  void ToggleAlwaysAim() { alwaysAim = !alwaysAim; }
  void SetAlwaysAim(int on) { alwaysAim = on != 0; }

 private:
  void OnDamage(const DamageInfo& info);
  void OnTakedown(const eng::Vec3& force);
  void ProbeGround();
  void StepUp(const eng::Vec3& direction);
  void Steer(float dt);
  void Face(const eng::Vec3& direction, float dt);
  eng::Rigidbody* body();

  eng::Rigidbody* body_ = nullptr;
  eng::CapsuleCollider* capsule_ = nullptr;
  eng::Vec3 moveInput_;
  bool runInput_ = false;
  eng::Vec3 aimDirection_{0, 0, 1};
  float aimTimer_ = 0;
  float jumpRequest_ = -1;  // seconds left of a buffered jump request (negative: none)
  float sinceGrounded_ = 1e9f;
  float sinceJump_ = 1e9f;
  float pushTimer_ = 0;
  float stateTimer_ = 0;
  bool grounded_ = false;
  eng::Vec3 groundNormal_{0, 1, 0};
  float groundGap_ = 0;
  LocomotionState state_ = LocomotionState::Moving;
  float groundDistance_ = 0;
  eng::Vec3 lastPosition_;
  int jumps_ = 0;
  eng::Vec3 lastPush_;
  eng::Vec3 beforeStep_;  // body position before the latest physics step
  bool haveBeforeStep_ = false;
  eng::Transform* hips_ = nullptr;
  eng::Vec3 hipsWritten_, hipsOffset_;
  long long lastPushFrame_ = -1;
};

}  // namespace character
