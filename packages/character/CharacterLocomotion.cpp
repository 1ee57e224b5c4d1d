/*
 * Drives the hero's rigidbody from stored commands. SetMoveInput, AimFor and Jump only record
 * wishes; each FixedUpdate saves the position, probes the ground, runs the timers and the state
 * machine, and then lets Steer turn the wish into a velocity and Face turn the body. Damage,
 * takedown, death and respawn events change the state or add impulses. A scene system calls
 * ApplyVisualSmoothing, which shifts only the drawn hips between the last two physics positions.
 * The order inside FixedUpdate matters, since Steer relies on that step's probe and timers.
 */
#include "packages/character/CharacterLocomotion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"

namespace character {
using namespace eng;

namespace {
// Moves the drawn bodies after the animators and before the aim pose (see SceneStage). Keeps its own
// list of enabled controllers so a city full of objects is not searched every frame.
class LocomotionSmoothingSystem : public SceneSystem {
 public:
  void LateUpdate() override {
    for (size_t i = 0; i < live.size(); ++i)
      if (live[i]->isActiveAndEnabled()) live[i]->ApplyVisualSmoothing();
  }
  std::vector<CharacterLocomotion*> live;
};
[[maybe_unused]] const bool kSmoothingRegistered =
    RegisterSceneSystem(eng::SceneStage::BodySmoothing, [] { return std::make_unique<LocomotionSmoothingSystem>(); });

// Null when the object is in no scene, so callers must check the result.
LocomotionSmoothingSystem* SmoothingOf(const Component& c) {
  Scene* s = c.gameObject().scene();
  return s ? s->GetSystem<LocomotionSmoothingSystem>() : nullptr;
}
}  // namespace

void CharacterLocomotion::Awake() {
  body_ = gameObject().GetComponent<Rigidbody>();
  capsule_ = gameObject().GetComponent<CapsuleCollider>();
  if (body_) body_->SetFreezeRotation(true);  // the controller turns the hero, never the simulation
  lastPosition_ = transform().position();
  aimDirection_ = Flat(transform().forward()).Normalized();
  // OnDamage and OnTakedown test isActiveAndEnabled themselves; the death and respawn handlers do
  // not, so they set the state even on a switched-off controller.
  EventHandler::RegisterEvent(gameObject(), events::HealthDamage, this, [this](DamageInfo info) { OnDamage(info); });
  EventHandler::RegisterEvent(gameObject(), events::Takedown, this, [this](Vec3 force, Vec3) { OnTakedown(force); });
  EventHandler::RegisterEvent(gameObject(), events::Death, this, [this] {
    state_ = LocomotionState::Dead;
    stateTimer_ = 0;
  });
  EventHandler::RegisterEvent(gameObject(), events::Respawn, this, [this] {
    state_ = LocomotionState::Moving;
    stateTimer_ = 0;
  });
}

void CharacterLocomotion::OnEnable() {
  // Starting from the current position keeps distance covered while switched off out of
  // groundDistance_.
  lastPosition_ = transform().position();
  haveBeforeStep_ = false;
  if (auto* sys = SmoothingOf(*this))
    if (std::find(sys->live.begin(), sys->live.end(), this) == sys->live.end()) sys->live.push_back(this);
}

void CharacterLocomotion::OnDisable() {
  // The list holds raw pointers, so a controller must leave it here.
  if (auto* sys = SmoothingOf(*this)) std::erase(sys->live, this);
  haveBeforeStep_ = false;
  // Stop steering and stop the walk: the capsule has no friction, so a body left moving would
  // glide on.
  if (body_ && body_->isActiveAndEnabled() && !body_->isKinematic) {
    // The vertical speed is kept so that a hero switched off in mid-air goes on falling.
    Vec3 v = body_->velocity();
    body_->SetVelocity(Vec3{0, v.y, 0});
  }
  moveInput_ = {};
  runInput_ = false;
  jumpRequest_ = -1;
}

// Looks the body up again if Awake found none, and gives null while the body is switched off, so
// callers treat both cases alike.
Rigidbody* CharacterLocomotion::body() {
  if (!body_) body_ = gameObject().GetComponent<Rigidbody>();
  return body_ && body_->isActiveAndEnabled() ? body_ : nullptr;
}

void CharacterLocomotion::SetMoveInput(const Vec3& direction, bool run) {
  Vec3 d = Flat(direction);
  float len = d.Length();
  // Longer input is cut to length 1, so a diagonal (1, 0, 1) is no faster than a straight push;
  // shorter input keeps its length as the strength of the push.
  moveInput_ = len > 1 ? d / len : d;
  runInput_ = run;
}

// Taking the larger value means a short request never cuts a longer one still running.
void CharacterLocomotion::AimFor(float seconds) { aimTimer_ = std::max(aimTimer_, seconds); }
void CharacterLocomotion::Jump() { jumpRequest_ = jumpBuffer; }
bool CharacterLocomotion::aiming() const { return alwaysAim || aimTimer_ > 0; }

Vec3 CharacterLocomotion::velocity() const { return body_ ? body_->velocity() : Vec3{}; }
float CharacterLocomotion::horizontalSpeed() const { return Flat(velocity()).Length(); }
float CharacterLocomotion::runSpeedShare() const {
  float s = horizontalSpeed();
  if (s <= walkSpeed) return 0.5f * s / std::max(walkSpeed, 0.01f);
  return std::min(1.0f, 0.5f + 0.5f * (s - walkSpeed) / std::max(runSpeed - walkSpeed, 0.01f));
}

std::string CharacterLocomotion::stateName() const {
  switch (state_) {
    case LocomotionState::Moving:
      return "Moving";
    case LocomotionState::KnockedDown:
      return "KnockedDown";
    case LocomotionState::GettingUp:
      return "GettingUp";
    case LocomotionState::Dead:
      return "Dead";
  }
  return "Moving";
}

void CharacterLocomotion::OnDamage(const DamageInfo& info) {
  if (!isActiveAndEnabled() || info.force.SqrLength() < 1e-8f) return;
  Rigidbody* b = body();
  if (!b) return;
  b->AddForce(info.force * pushScale, ForceMode::Impulse);
  pushTimer_ = pushRecovery;
  if (info.force.y > 0.1f) sinceJump_ = 0;  // lifted off: do not glue the feet to the ground
  // Remembered so that OnTakedown can recognise the same hit; this relies on the damage event
  // arriving before the takedown event.
  lastPush_ = info.force;
  lastPushFrame_ = Time::frameCount();
}

void CharacterLocomotion::OnTakedown(const Vec3& force) {
  if (!isActiveAndEnabled()) return;
  // The hit that came with the knock-down already pushed the body (same force, same frame).
  bool pushed = lastPushFrame_ == Time::frameCount() && lastPush_ == force;
  if (!pushed && force.SqrLength() > 1e-8f) {
    if (Rigidbody* b = body()) {
      b->AddForce(force * pushScale, ForceMode::Impulse);
      if (force.y > 0.1f) sinceJump_ = 0;
    }
  }
  // A zero force, because the push has been dealt with above and must not be applied twice.
  KnockDown(Vec3{});
}

void CharacterLocomotion::KnockDown(const Vec3& force) {
  // Death wins over a knock-down; otherwise the lie timer would bring a dead hero back to
  // GettingUp.
  if (state_ == LocomotionState::Dead) return;
  if (force.SqrLength() > 1e-8f)
    if (Rigidbody* b = body()) b->AddForce(force * pushScale, ForceMode::Impulse);
  state_ = LocomotionState::KnockedDown;
  stateTimer_ = 0;
  pushTimer_ = pushRecovery;
}

// Casts five rays down, one at the centre and four at 0.6 of the radius, and keeps the walkable
// hit nearest the feet. The outer rays still find ground when the centre hangs over an edge. With
// slopeLimit 50, a hit counts only if its normal's y is at least about 0.64.
void CharacterLocomotion::ProbeGround() {
  grounded_ = false;
  groundNormal_ = Vec3::Up();
  float radius = capsule_ ? capsule_->radius : 0.3f;
  float bottom = capsule_ ? capsule_->center.y - capsule_->height * 0.5f : 0.0f;
  Vec3 feet = transform().TransformPoint(Vec3{0, bottom, 0});
  Vec3 up = Vec3::Up();
  float best = 1e9f;
  Vec3 bestNormal = up;
  const float k = radius * 0.6f;
  const Vec3 offsets[] = {{0, 0, 0}, {k, 0, 0}, {-k, 0, 0}, {0, 0, k}, {0, 0, -k}};
  float minNormalY = std::cos(slopeLimit * kDeg2Rad);
  for (const Vec3& off : offsets) {
    RaycastHit h;
    // Starting one radius above the feet lets a ray find ground that is level with or slightly
    // above them.
    Vec3 origin = feet + off + up * radius;
    if (!eng::Physics::RaycastPast(&gameObject(), origin, Vec3{0, -1, 0}, h, radius + groundProbe + 0.3f)) continue;
    if (h.normal.y < minNormalY) continue;
    // Off-centre rays on a slope reach the ground a little below the sphere's lowest point;
    // count them by the height of the point they hit.
    float g = feet.y - h.point.y;
    if (g < best) {
      best = g;
      bestNormal = h.normal;
    }
  }
  if (best > groundProbe) return;
  // For 0.2 s after a jump or an upward push the ground is ignored, or the grounded branch of
  // Steer would cancel the lift-off.
  bool rising = sinceJump_ < 0.2f;
  if (rising) return;
  grounded_ = true;
  // Ground above the feet gives a negative height, which counts as no gap.
  groundGap_ = std::max(0.0f, best);
  groundNormal_ = bestNormal.Normalized();
}

// Lifts the body onto a low step ahead. One ray finds the riser just above foot level, a second
// drops from over stepHeight to find the top, and a third checks headroom. A miss on either of the
// first two, or a hit on the third, leaves the body where it is.
void CharacterLocomotion::StepUp(const Vec3& direction) {
  Vec3 dir = Flat(direction).Normalized();
  if (dir.SqrLength() < 0.5f || stepHeight <= 0) return;
  float radius = capsule_ ? capsule_->radius : 0.3f;
  float bottom = capsule_ ? capsule_->center.y - capsule_->height * 0.5f : 0.0f;
  Vec3 feet = transform().TransformPoint(Vec3{0, bottom, 0});
  float minNormalY = std::cos(slopeLimit * kDeg2Rad);
  RaycastHit wall;
  if (!eng::Physics::RaycastPast(&gameObject(), feet + Vec3{0, 0.04f, 0}, dir, wall, radius + 0.12f)) return;
  if (wall.normal.y >= minNormalY) return;  // a walkable slope, not a step
  // Going 0.06 m past the riser makes the downward ray land on the step's top instead of its edge.
  Vec3 above = feet + dir * (wall.distance + 0.06f) + Vec3{0, stepHeight + 0.05f, 0};
  RaycastHit top;
  if (!eng::Physics::RaycastPast(&gameObject(), above, Vec3{0, -1, 0}, top, stepHeight + 0.05f)) return;
  float rise = top.point.y - feet.y;
  if (top.normal.y < minNormalY || rise <= 0.02f || rise > stepHeight) return;
  // Room for the body on top of the step?
  RaycastHit head;
  float height = capsule_ ? capsule_->height : 1.8f;
  if (eng::Physics::RaycastPast(&gameObject(), top.point + Vec3{0, 0.05f, 0}, Vec3::Up(), head, height)) return;
  // Only the height changes; Steer's velocity carries the body forward, and the extra 0.01 m
  // clears the edge.
  transform().SetPosition(transform().position() + Vec3{0, rise + 0.01f, 0});
}

void CharacterLocomotion::Face(const Vec3& direction, float dt) {
  Vec3 d = Flat(direction);
  if (d.SqrLength() < 1e-4f) return;
  float yaw = transform().eulerAngles().y;
  float target = YawDegrees(d);
  float delta = DeltaAngle(yaw, target);
  // At 720 degrees per second and a 0.02 s step the hero turns at most 14.4 degrees per step, so a
  // half turn takes 13 steps.
  float step = turnSpeed * dt;
  float turn = std::clamp(delta, -step, step);
  if (std::fabs(turn) < 1e-4f) return;
  transform().SetRotation(Quat::Euler(0, yaw + turn, 0));
}

// Sets the body's velocity for one physics step: a due jump first, then ground or air movement.
// ProbeGround must have run in the same step, since its grounded flag, normal and gap are used
// here.
void CharacterLocomotion::Steer(float dt) {
  Rigidbody* b = body();
  if (!b || b->isKinematic) return;
  // With gravity switched off something else carries the body (the grappling hook pulls the
  // hero, from the ground up): leave it to that, and let go of what the body was doing.
  if (!b->useGravity) {
    b->SetVelocity(Vec3::Zero());
    return;
  }
  Vec3 v = b->velocity();
  Vec3 g = Physics::gravity();
  bool canAct = state_ == LocomotionState::Moving;

  float push = moveInput_.Length();
  // Full speed is reached at a push of 0.6: with walkSpeed 2.6, a push of 0.3 gives 1.3 m/s.
  float share = std::min(1.0f, push / 0.6f);
  Vec3 wish = canAct && push > 1e-4f ? moveInput_ / push * (share * (runInput_ ? runSpeed : walkSpeed)) : Vec3{};

  // Both grace periods meet here: the request may be up to jumpBuffer old and the last ground
  // contact up to coyoteTime ago. The sinceJump_ test keeps a second jump from following within
  // 0.2 s.
  if (jumpRequest_ > 0 && canAct && sinceGrounded_ <= coyoteTime && sinceJump_ > 0.2f) {
    float gy = std::fabs(g.y) > 1e-3f ? std::fabs(g.y) : 9.81f;
    Vec3 planar = Flat(v);
    // Take-off speed comes from v² = 2gh: with gravity 9.81 and jumpHeight 1.25 it is about 4.95
    // m/s. Replacing the vertical speed gives a late jump off an edge the same height.
    v = planar + Vec3{0, std::sqrt(2 * gy * jumpHeight), 0};
    b->SetVelocity(v);
    jumpRequest_ = -1;
    grounded_ = false;
    sinceJump_ = 0;
    // Closes the coyote window, so one departure from the ground cannot give two jumps.
    sinceGrounded_ = 1e9f;
    ++jumps_;
    return;
  }

  if (grounded_ && canAct && wish.SqrLength() > 0.01f) StepUp(wish);
  if (grounded_) {
    const Vec3& n = groundNormal_;
    // Projecting the wish onto the slope shortens it: 6 m/s straight up a 30 degree slope becomes
    // about 5.2, which the next line scales back to 6.
    Vec3 along = wish - n * Dot(wish, n);
    if (along.Length() > 1e-4f) along = along.Normalized() * wish.Length();  // same speed uphill
    Vec3 current = v - n * Dot(v, n);
    float rate = along.Length() >= current.Length() ? acceleration : deceleration;
    if (!canAct) rate = deceleration * 0.35f;  // a body lying or dead skids to a stop
    // Overrides the ground rates so a hit is not braked away at once: with the defaults and a 0.02
    // s step, speed changes by 0.16 m/s instead of 0.9 when slowing.
    if (pushTimer_ > 0) rate = airControl;
    Vec3 next = MoveTowards(current, along, rate * dt);
    // Keep the feet on the ground going down slopes and steps, without fighting a push.
    if (pushTimer_ <= 0 && groundGap_ > 0.01f) next.y -= std::min(groundGap_ / dt, 4.0f);
    b->SetVelocity(next);
    if (b->useGravity) b->AddForce(-g, ForceMode::Acceleration);  // standing still on a slope
  } else {
    Vec3 planar = Flat(v);
    float rate = canAct ? airControl : 0.0f;
    // A hero who can act steers weakly in the air and slows without input; a knocked-down or dead
    // one has rate 0 and keeps its horizontal speed. The vertical speed is left to gravity.
    Vec3 next = MoveTowards(planar, wish, rate * dt);
    b->SetVelocity(Vec3{next.x, v.y, next.z});
  }
}

void CharacterLocomotion::FixedUpdate() {
  float dt = Time::fixedDeltaTime();
  Rigidbody* b = body();
  if (!b) {
    haveBeforeStep_ = false;  // carried by something else (a car seat): draw it where it is
    return;
  }
  Vec3 pos = transform().position();
  // Saved before Steer, so a lift by StepUp is also spread over the drawn frames.
  beforeStep_ = pos;
  haveBeforeStep_ = true;
  // Uses the grounded flag from the previous step, which matches the stretch between the two
  // positions.
  if (grounded_ && state_ == LocomotionState::Moving) groundDistance_ += Flat(pos - lastPosition_).Length();
  lastPosition_ = pos;

  // Must advance before ProbeGround, which reads it to decide whether the hero is still rising.
  sinceJump_ += dt;
  ProbeGround();
  sinceGrounded_ = grounded_ ? 0 : sinceGrounded_ + dt;
  if (jumpRequest_ > 0) jumpRequest_ -= dt;
  if (aimTimer_ > 0) aimTimer_ -= dt;
  // Runs down only on the ground, so a hero thrown into the air still has weak control left after
  // landing.
  if (pushTimer_ > 0 && grounded_) pushTimer_ -= dt;

  switch (state_) {
    case LocomotionState::KnockedDown:
      // Time in the air does not count as lying. Once lieTime is reached, a hero without health
      // left stays down and is checked again each step.
      if (grounded_) stateTimer_ += dt;
      if (stateTimer_ >= lieTime) {
        Health* h = gameObject().GetComponent<Health>();
        if (!h || h->IsAlive()) {
          state_ = LocomotionState::GettingUp;
          stateTimer_ = 0;
        }
      }
      break;
    case LocomotionState::GettingUp:
      stateTimer_ += dt;
      if (stateTimer_ >= getUpTime) {
        state_ = LocomotionState::Moving;
        stateTimer_ = 0;
      }
      break;
    default:
      break;
  }

  Steer(dt);
  if (state_ == LocomotionState::Moving) {
    // Aiming takes priority over the walking direction, so the hero can walk sideways or backwards
    // while facing the aim.
    if (aiming()) Face(aimDirection_, dt);
    else if (moveInput_.Length() > 0.05f) Face(moveInput_, dt);
  }
}

Vec3 CharacterLocomotion::smoothPosition() const {
  Vec3 now = transform().position();
  if (!haveBeforeStep_ || !body_ || Distance(now, beforeStep_) > 2.0f) return now;  // a teleport
  const TimeState& t = Time::State();
  // With 0.02 s steps and 0.005 s in the accumulator alpha is 0.25, so the body is drawn a quarter
  // of the way from the earlier position to the current one.
  float alpha = t.fixedDeltaTime > 0 ? Clamp01(static_cast<float>(t.fixedAccumulator / t.fixedDeltaTime)) : 1;
  return Lerp(beforeStep_, now, alpha);
}

void CharacterLocomotion::ApplyVisualSmoothing() {
  // Looks for the hips among the direct children, again if they were re-parented, and resets the
  // remembered offset so that none is taken back from a new part.
  if (!hips_ || hips_->parent() != &transform()) {
    hips_ = nullptr;
    for (Transform* c : transform().children())
      if (c->gameObject().name == "Hips") hips_ = c;
    if (!hips_) return;
    hipsWritten_ = hips_->localPosition();
    hipsOffset_ = {};
  }
  // The animator writes the hips every frame; when it did not (switched off), take back the
  // offset given last frame so it never adds up.
  Vec3 base = hips_->localPosition() == hipsWritten_ ? hipsWritten_ - hipsOffset_ : hips_->localPosition();
  // The offset points back along the movement: at 6 m/s a 0.02 s step covers 0.12 m, so alpha 0.25
  // draws the hips 0.09 m behind the root.
  Vec3 offset = transform().InverseTransformDirection(smoothPosition() - transform().position());
  hipsOffset_ = offset;
  hipsWritten_ = base + offset;
  hips_->SetLocalPosition(hipsWritten_);
}

// Tuning values are registered as fields, while the results of the simulation are exposed
// read-only.
ENG_REGISTER_COMPONENT(CharacterLocomotion, "CharacterLocomotion") {
  c.Handler("ToggleAlwaysAim", &CharacterLocomotion::ToggleAlwaysAim);
  c.Handler("SetAlwaysAim", &CharacterLocomotion::SetAlwaysAim);
  c.Field("walkSpeed", &CharacterLocomotion::walkSpeed);
  c.Field("runSpeed", &CharacterLocomotion::runSpeed);
  c.Field("acceleration", &CharacterLocomotion::acceleration);
  c.Field("deceleration", &CharacterLocomotion::deceleration);
  c.Field("airControl", &CharacterLocomotion::airControl);
  c.Field("turnSpeed", &CharacterLocomotion::turnSpeed);
  c.Field("jumpHeight", &CharacterLocomotion::jumpHeight);
  c.Field("slopeLimit", &CharacterLocomotion::slopeLimit);
  c.Field("groundProbe", &CharacterLocomotion::groundProbe);
  c.Field("stepHeight", &CharacterLocomotion::stepHeight);
  c.Field("coyoteTime", &CharacterLocomotion::coyoteTime);
  c.Field("jumpBuffer", &CharacterLocomotion::jumpBuffer);
  c.Field("pushRecovery", &CharacterLocomotion::pushRecovery);
  c.Field("lieTime", &CharacterLocomotion::lieTime);
  c.Field("getUpTime", &CharacterLocomotion::getUpTime);
  c.Field("pushScale", &CharacterLocomotion::pushScale);
  c.Field("alwaysAim", &CharacterLocomotion::alwaysAim);
  c.ReadOnly("grounded", [](const CharacterLocomotion& l) { return Json(l.grounded()); });
  c.ReadOnly("state", [](const CharacterLocomotion& l) { return Json(l.stateName()); });
  c.ReadOnly("speed", [](const CharacterLocomotion& l) { return Json(l.horizontalSpeed()); });
  c.ReadOnly("jumps", [](const CharacterLocomotion& l) { return Json(l.jumps()); });
}

}  // namespace character
