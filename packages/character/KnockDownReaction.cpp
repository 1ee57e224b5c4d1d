/*
 * Runs a knock-down as a small state machine: Standing, Falling, Lying, GettingUp and back to
 * Standing. The takedown event registered in Awake enters it through KnockDown, and Update moves
 * it on by timer_, which restarts from zero at each change of state. KnockDown switches off the
 * agent and the colliders, and StandUp gives them back, so the two must stay mirror images.
 */
#include "packages/character/KnockDownReaction.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"

namespace character {
using namespace eng;

ENG_REGISTER_COMPONENT(KnockDownReaction, "KnockDownReaction") {
  c.Field("fallTime", &KnockDownReaction::fallTime);
  c.Field("lieTime", &KnockDownReaction::lieTime);
  c.Field("getUpTime", &KnockDownReaction::getUpTime);
  c.Field("slidePerForce", &KnockDownReaction::slidePerForce);
  c.Field("maxSlide", &KnockDownReaction::maxSlide);
  c.ReadOnly("down", [](const KnockDownReaction& k) { return Json(k.down()); });
  c.ReadOnly("knockDowns", [](const KnockDownReaction& k) { return Json(k.knockDowns()); });
}

void KnockDownReaction::Awake() {
  EventHandler::RegisterEvent(gameObject(), events::Takedown, this, [this](Vec3 force, Vec3) { KnockDown(force); });
}

// An object without Health counts as alive, so it gets up again.
bool KnockDownReaction::Alive() const {
  auto* health = gameObject().GetComponent<Health>();
  return !health || health->IsAlive();
}

void KnockDownReaction::SetLying(bool lying) {
  if (auto* anim = gameObject().GetComponent<Animator>(); anim && anim->HasParameter("Lying"))
    anim->SetBool("Lying", lying);
}

// Falls on its back away from the push: it turns to face where the push came from and slides
// along it on the walkable ground.
void KnockDownReaction::KnockDown(const Vec3& force) {
  if (!isActiveAndEnabled()) return;
  Transform& t = transform();
  Vec3 push = Flat(force);
  float mass = 80.0f;
  if (auto* body = gameObject().GetComponent<Rigidbody>()) mass = std::max(1.0f, body->mass);
  // A push of 1600 on a mass of 80 slides 1600 / 80 * 0.1 = 2 m by the default fields; 3200 would
  // give 4 m and is cut to maxSlide, 3 m.
  float slide = std::min(maxSlide, push.Length() / mass * slidePerForce);
  slideFrom_ = t.position();
  slideTo_ = slideFrom_;
  // A push with almost no flat part has no direction to normalize: the body keeps its facing and
  // falls on the spot.
  if (push.SqrLength() > 1e-6f) {
    Vec3 dir = push.Normalized();
    t.SetRotation(Quat::LookRotation(-dir, Vec3::Up()));
    NavMeshHit hit;
    Vec3 wanted = slideFrom_ + dir * slide;
    if (NavMesh::SamplePosition(wanted, hit, 1.5f, NavMesh::AllAreas)) slideTo_ = hit.position;
  }
  if (auto* agent = gameObject().GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
  SetBodyBlocks(false);
  SetLying(true);
  // Read before state_ changes: a second hit while down restarts the fall and is counted, but
  // raises no second event.
  bool wasDown = down();
  state_ = KnockDownState::Falling;
  timer_ = 0;
  ++knockDowns_;
  if (!wasDown) EventHandler::ExecuteEvent(gameObject(), events::KnockDown);
}

void KnockDownReaction::Update() {
  if (!down()) return;
  timer_ += Time::deltaTime();
  switch (state_) {
    case KnockDownState::Falling: {
      float w = std::min(1.0f, timer_ / std::max(fallTime, 0.01f));
      // Ease-out, fast at first: half the fall time (w = 0.5) already covers 0.75 of the slide.
      float eased = 1 - (1 - w) * (1 - w);
      transform().SetPosition(Lerp(slideFrom_, slideTo_, eased));
      if (w >= 1) {
        state_ = KnockDownState::Lying;
        timer_ = 0;
      }
      break;
    }
    case KnockDownState::Lying:
      // A dead body stays in this state, since both conditions must hold.
      if (timer_ >= lieTime && Alive()) {
        SetLying(false);
        state_ = KnockDownState::GettingUp;
        timer_ = 0;
      }
      break;
    case KnockDownState::GettingUp:
      if (!Alive()) break;  // killed while getting up: stays where he fell
      if (timer_ >= getUpTime) StandUp();
      break;
    case KnockDownState::Standing:
      break;
  }
}

// The standing body's colliders are off while it lies: a car rolls over it instead of piling
// into a standing capsule, and it is no obstacle to walk round.
void KnockDownReaction::SetBodyBlocks(bool blocks) {
  if (blocks) {
    for (const Ref<Collider>& c : switchedOff_)
      if (Collider* p = c.Get()) p->SetEnabled(true);
    switchedOff_.clear();
    return;
  }
  // Colliders that are already off are not recorded, so standing up leaves them off, and a second
  // knock-down adds no duplicates.
  for (Collider* c : gameObject().GetComponents<Collider>())
    if (c->enabled() && !c->isTrigger) {
      c->SetEnabled(false);
      switchedOff_.emplace_back(c);
    }
}

void KnockDownReaction::StandUp() {
  state_ = KnockDownState::Standing;
  timer_ = 0;
  SetBodyBlocks(true);
  if (auto* agent = gameObject().GetComponent<NavMeshAgent>()) {
    // Update moved the transform while the agent was off, so the agent is warped to where the
    // slide ended. The event comes last, when down() is already false for its listeners.
    agent->SetEnabled(true);
    agent->Warp(transform().position());
  }
  EventHandler::ExecuteEvent(gameObject(), events::GetUp);
}

}  // namespace character
