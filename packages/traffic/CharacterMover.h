#pragma once
// Walks a pedestrian: Move(velocity, crouch, jump) turns a wanted velocity into a body that
// faces where it goes and an animator that walks or runs at the pace it moves. The pedestrian's
// control calls it every frame with what its navigation agent wants.
//
// Who carries the body: when a navigation agent on the same object moves it (position
// updates on), the agent does and the mover only turns and animates; otherwise the mover
// moves the capsule body itself (a dynamic body by its velocity, a kinematic one or a bare
// object by its pose, kept on the ground) and the agent follows it.
//
// Animator parameters, each set only when the animator has it:
//   "Forward"  float [0, 1]   share of a full run asked for (0 standing, about 0.5 walking)
//   "Speed"    float m/s      the speed asked for
//   "WalkRate" float          ground speed / walkSpeed: 1 plays the walk cycle at its own pace
//   "RunRate"  float          ground speed / runSpeed
//   "Crouch"   bool, "OnGround" bool
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Animator;
class NavMeshAgent;
class Rigidbody;
}  // namespace eng

namespace traffic {

class CharacterMover : public eng::Component {
 public:
  float walkSpeed = 1.2f;          // metres per second that the walk cycle matches
  float runSpeed = 3.0f;           // metres per second of a full run ("Forward" 1)
  float turnSpeed = 360.0f;        // degrees per second turning towards the motion
  float stillSpeed = 0.1f;         // metres per second below which the character stands
  float crouchSpeedFactor = 0.5f;  // share of the speed kept while crouching
  float jumpSpeed = 4.0f;          // metres per second upwards at the start of a jump
  float groundProbe = 0.25f;       // world units below the feet that still count as standing

  void Awake() override;
  void OnDisable() override;

  // `velocity`: world metres per second wanted this frame (only its level part is used).
  void Move(const eng::Vec3& velocity, bool crouch, bool jump);

  bool grounded() const { return grounded_; }
  float forwardAmount() const { return forward_; }
  float groundSpeed() const { return groundSpeed_; }

 private:
  bool AgentCarriesBody() const;
  bool ProbeGround(float& groundY) const;
  void Turn(const eng::Vec3& flat, float dt);
  void Carry(const eng::Vec3& flat, bool jump, float dt);
  void Animate(float speed, bool crouch);

  eng::Vec3 lastPosition_;
  bool hasLast_ = false;
  float verticalSpeed_ = 0;  // metres per second, for a body the mover carries without physics
  float forward_ = 0;
  float groundSpeed_ = 0;
  bool grounded_ = true;
};

}  // namespace traffic
