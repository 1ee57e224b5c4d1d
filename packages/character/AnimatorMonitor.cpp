/*
 * Copies the hero's movement state into Animator parameters once per frame. Update reads speed,
 * ground contact and state from the CharacterLocomotion on the same object, and its writes go
 * through SetIfPresent, so an animator may lack some of the parameters. The one value kept between
 * frames is the time off the ground, which delays the fall pose.
 */
#include "packages/character/AnimatorMonitor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"
#include "packages/character/CharacterLocomotion.h"
#include "packages/character/HeroView.h"
#include "packages/character/Inventory.h"
#include "packages/character/OrbitCamera.h"
#include "packages/character/PlayerInput.h"
#include "packages/character/Weapon.h"

namespace character {
using namespace eng;

namespace {

void SetIfPresent(Animator& a, const char* name, float v) {
  if (a.HasParameter(name)) a.SetFloat(name, v);
}
void SetIfPresent(Animator& a, const char* name, bool v) {
  if (a.HasParameter(name)) a.SetBool(name, v);
}

}  // namespace

void AnimatorMonitor::Update() {
  auto* anim = gameObject().GetComponent<Animator>();
  auto* loco = gameObject().GetComponent<CharacterLocomotion>();
  if (!anim || !loco) return;
  float speed = loco->horizontalSpeed();
  bool grounded = loco->grounded();
  // Ground contact resets the time at once. With the default airborneDelay of 0.12 s, a hop of 0.1
  // s clears Grounded but does not set Airborne.
  airTime_ = grounded ? 0 : airTime_ + Time::deltaTime();
  LocomotionState st = loco->state();
  SetIfPresent(*anim, "Speed", speed);
  // Cycles per second: 2.6 m/s over 1.7 m gives about 1.53. The floor of 0.1 m prevents a division
  // by zero.
  SetIfPresent(*anim, "WalkRate", speed / std::max(walkCycleDistance, 0.1f));
  SetIfPresent(*anim, "RunRate", speed / std::max(runCycleDistance, 0.1f));
  SetIfPresent(*anim, "VerticalSpeed", loco->velocity().y);
  SetIfPresent(*anim, "Grounded", grounded);
  SetIfPresent(*anim, "Airborne", airTime_ > airborneDelay);
  SetIfPresent(*anim, "Aim", loco->aiming() && st == LocomotionState::Moving);
  SetIfPresent(*anim, "Lying", st == LocomotionState::KnockedDown);
  SetIfPresent(*anim, "Dead", st == LocomotionState::Dead);
}

ENG_REGISTER_COMPONENT(AnimatorMonitor, "AnimatorMonitor") {
  c.Field("walkCycleDistance", &AnimatorMonitor::walkCycleDistance);
  c.Field("runCycleDistance", &AnimatorMonitor::runCycleDistance);
  c.Field("airborneDelay", &AnimatorMonitor::airborneDelay);
}

}  // namespace character
