/*
 * Turns a wanted velocity into a facing, a movement and animator values. Move levels the velocity,
 * slows it for crouching and measures the real ground speed; Turn then swings the object towards
 * the motion, Carry moves it or leaves that to the navigation agent, and Animate comes last
 * because it reports what the others worked out. Last position, vertical speed and grounded state
 * carry over between calls, so Move has to run every frame for the measured speed and the fall to
 * be right.
 */
#include "packages/traffic/CharacterMover.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace traffic {

namespace {

constexpr float kProbeLift = 0.5f;  // rays start this far above the feet

void SetIfPresent(eng::Animator& a, const char* name, float v) {
  if (a.HasParameter(name)) a.SetFloat(name, v);
}
void SetIfPresent(eng::Animator& a, const char* name, bool v) {
  if (a.HasParameter(name)) a.SetBool(name, v);
}

}  // namespace

void CharacterMover::Awake() {
  // The mover turns the body; the simulation must not tip it over.
  if (auto* body = gameObject().GetComponent<eng::Rigidbody>()) body->SetFreezeRotation(true);
}

void CharacterMover::OnDisable() {
  // A position kept from before the pause would turn any shift made meanwhile into one huge ground
  // speed on the next Move.
  hasLast_ = false;
  groundSpeed_ = 0;
  forward_ = 0;
}

bool CharacterMover::AgentCarriesBody() const {
  auto* agent = gameObject().GetComponent<eng::NavMeshAgent>();
  return agent && agent->isActiveAndEnabled() && agent->updatePosition;
}

// The ray runs from 0.5 above the feet to `groundProbe` below them, so ground slightly higher than
// the feet is found too. With the default 0.25 it is 0.75 long. On a miss `groundY` is left
// untouched.
bool CharacterMover::ProbeGround(float& groundY) const {
  eng::Vec3 from = transform().position() + eng::Vec3{0, kProbeLift, 0};
  eng::Vec3 down{0, -1, 0};
  float reach = kProbeLift + groundProbe;
  eng::RaycastHit h;
  if (!eng::Physics::RaycastPast(&gameObject(), from, down, h, reach)) return false;
  groundY = h.point.y;
  return true;
}

void CharacterMover::Move(const eng::Vec3& velocity, bool crouch, bool jump) {
  float dt = eng::Time::deltaTime();
  eng::Vec3 flat{velocity.x, 0, velocity.z};
  if (crouch) flat = flat * crouchSpeedFactor;
  float speed = flat.Length();
  // Crouching has already been applied, so with the defaults a wanted 0.15 becomes 0.075 and
  // counts as standing.
  if (speed < stillSpeed) {
    flat = {};
    speed = 0;
  }

  // How fast the body really went since the last move, so the feet keep pace with the ground.
  eng::Vec3 here = transform().position();
  if (hasLast_ && dt > 0) {
    eng::Vec3 d = here - lastPosition_;
    groundSpeed_ = eng::Vec3{d.x, 0, d.z}.Length() / dt;
  } else {
    groundSpeed_ = speed;
  }

  if (dt > 0) {
    Turn(flat, dt);
    Carry(flat, jump && !crouch, dt);
  }
  // This is the position read before Carry, so the next call's difference covers whatever moves
  // the body in between, agent included.
  lastPosition_ = here;
  hasLast_ = true;
  Animate(speed, crouch);
}

void CharacterMover::Turn(const eng::Vec3& flat, float dt) {
  if (flat.SqrLength() < 1e-6f) return;
  eng::Quat target = eng::Quat::LookRotation(flat.Normalized());
  eng::Quat current = transform().rotation();
  float angle = eng::Angle(current, target);
  float step = turnSpeed * dt;
  // At 360 degrees per second and 0.02 s the step is 7.2 degrees, so a 90 degree turn begins with
  // a Slerp share of 0.08. The first case also catches an angle of zero before it could divide.
  eng::Quat next = angle <= step ? target : eng::Quat::Slerp(current, target, step / angle);
  auto* body = gameObject().GetComponent<eng::Rigidbody>();
  if (body && body->isActiveAndEnabled() && !body->isKinematic) body->MoveRotation(next);
  else transform().SetRotation(next);
}

void CharacterMover::Carry(const eng::Vec3& flat, bool jump, float dt) {
  float groundY = 0;
  bool onGround = ProbeGround(groundY);
  float feet = transform().position().y;
  // A rising body does not count as grounded, or a jump would be snapped back to the floor. Set
  // before the branches below, as Animate needs it whoever carries the body.
  grounded_ = onGround && feet - groundY <= groundProbe && verticalSpeed_ <= 0.01f;

  auto* body = gameObject().GetComponent<eng::Rigidbody>();
  bool dynamic = body && body->isActiveAndEnabled() && !body->isKinematic;
  if (AgentCarriesBody()) {
    // The agent places the body each frame; between its moves the body must not drift off or
    // gather a fall that the next physics step would carry through the ground.
    if (dynamic) body->SetVelocity({});
    return;
  }
  if (dynamic) {
    float vy = body->velocity().y;
    if (jump && grounded_) vy = jumpSpeed;
    body->SetVelocity({flat.x, vy, flat.z});
    return;
  }

  // A body without physics of its own: walk it, keep it on the ground, let it fall and jump.
  if (jump && grounded_) verticalSpeed_ = jumpSpeed, grounded_ = false;
  eng::Vec3 p = transform().position() + flat * dt;
  if (grounded_) {
    p.y = groundY;
    verticalSpeed_ = 0;
  } else {
    // Speed changes before height: with gravity -9.81, a jump of 4 and 0.02 s, the speed becomes
    // 3.80 and the body rises 0.076.
    verticalSpeed_ += eng::Physics::gravity().y * dt;
    p.y += verticalSpeed_ * dt;
    if (onGround && p.y <= groundY && verticalSpeed_ <= 0) {
      p.y = groundY;
      verticalSpeed_ = 0;
    }
  }
  if (body && body->isActiveAndEnabled()) body->MovePosition(p);
  else transform().SetPosition(p);
}

void CharacterMover::Animate(float speed, bool crouch) {
  forward_ = runSpeed > 0 ? eng::Clamp01(speed / runSpeed) : 0;
  auto* anim = gameObject().GetComponent<eng::Animator>();
  if (!anim || !anim->isActiveAndEnabled()) return;
  SetIfPresent(*anim, "Forward", forward_);
  SetIfPresent(*anim, "Speed", speed);
  // Zero when no motion is asked for, so a character that is pushed along does not step.
  float pace = speed > 0 ? groundSpeed_ : 0;
  SetIfPresent(*anim, "WalkRate", walkSpeed > 0 ? pace / walkSpeed : 1);
  SetIfPresent(*anim, "RunRate", runSpeed > 0 ? pace / runSpeed : 1);
  SetIfPresent(*anim, "Crouch", crouch);
  SetIfPresent(*anim, "OnGround", grounded_);
}

ENG_REGISTER_COMPONENT(CharacterMover, "CharacterMover") {
  // The mover walks where its object's navigation agent leads; without one it never moves.
  c.Validate(+[](const CharacterMover& m, eng::DataCheck& check) {
    check.Require(m.gameObject().GetComponent<eng::NavMeshAgent>() != nullptr, "",
                  "a walking character needs a NavMeshAgent on its object");
  });
  c.Field("walkSpeed", &CharacterMover::walkSpeed, eng::Within(0, 100));
  c.Field("runSpeed", &CharacterMover::runSpeed, eng::Within(0, 100));
  c.Field("turnSpeed", &CharacterMover::turnSpeed, eng::Within(0, 100000));
  c.Field("stillSpeed", &CharacterMover::stillSpeed);
  c.Field("crouchSpeedFactor", &CharacterMover::crouchSpeedFactor);
  c.Field("jumpSpeed", &CharacterMover::jumpSpeed);
  c.Field("groundProbe", &CharacterMover::groundProbe);
  c.ReadOnly("forwardAmount", [](const CharacterMover& m) { return eng::Json(m.forwardAmount()); });
  c.ReadOnly("groundSpeed", [](const CharacterMover& m) { return eng::Json(m.groundSpeed()); });
  c.ReadOnly("grounded", [](const CharacterMover& m) { return eng::Json(m.grounded()); });
}

}  // namespace traffic
