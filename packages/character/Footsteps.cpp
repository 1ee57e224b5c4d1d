/*
 * Turns the ground distance counted by CharacterLocomotion into steps: once a stride has been
 * covered since the last step, it counts one and plays the clip.
 */
#include "packages/character/Footsteps.h"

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

void Footsteps::Start() {
  // Ground covered before Start does not count towards the first step.
  if (auto* loco = gameObject().GetComponent<CharacterLocomotion>()) lastDistance_ = loco->groundDistance();
}

void Footsteps::Update() {
  auto* loco = gameObject().GetComponent<CharacterLocomotion>();
  if (!loco) return;
  float d = loco->groundDistance();
  // The stride switches halfway between the two speeds: with walk 2 and run 6, anything above 4
  // uses `runStride`.
  float stride = loco->horizontalSpeed() > (loco->walkSpeed + loco->runSpeed) * 0.5f ? runStride : walkStride;
  if (d - lastDistance_ < stride) return;
  // Restarts from the current distance, so one long frame gives a single step and the excess is
  // dropped. The step counts even when no sound can be played.
  lastDistance_ = d;
  ++steps_;
  if (auto* src = gameObject().GetComponent<AudioSource>())
    if (AudioClipPtr c = AudioClip::Load(clip)) src->PlayOneShot(c, volume);
}

ENG_REGISTER_COMPONENT(Footsteps, "Footsteps") {
  c.Field("walkStride", &Footsteps::walkStride);
  c.Field("runStride", &Footsteps::runStride);
  c.Field("volume", &Footsteps::volume);
  c.Field("clip", &Footsteps::clip);
  c.ReadOnly("steps", [](const Footsteps& f) { return Json(f.steps()); });
}

}  // namespace character
