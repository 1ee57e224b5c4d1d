/*
 * Turns the arms and head towards the view direction on top of the animated pose while the hero is
 * aiming and on its feet. A weight rises and falls over blendTime, is smoothed, and scales each
 * joint's turn, so the pose fades in and out. OnDisable zeroes that weight, so the arms start from
 * the animated pose when the component comes back.
 */
#include "packages/character/CharacterIK.h"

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

void CharacterIK::OnDisable() {
  weight_ = 0;
  PoseOverlay::OnDisable();
}

void CharacterIK::ApplyPose(float dt) {
  auto* loco = gameObject().GetComponent<CharacterLocomotion>();
  bool aim = loco && loco->aiming() && loco->state() == LocomotionState::Moving;
  float rate = blendTime > 0 ? dt / blendTime : 1;
  // With blendTime 0.15 s, a 0.05 s frame moves the weight by a third; a blendTime of zero or less
  // switches in one frame.
  weight_ = std::clamp(weight_ + (aim ? rate : -rate), 0.0f, 1.0f);
  if (weight_ <= 0) return;
  float w = weight_ * weight_ * (3 - 2 * weight_);  // smoothstep
  Vec3 dir = HeroViewOf(gameObject()).direction;

  Transform& root = transform();
  auto point = [&](const char* armName, const char* forearmName, const Vec3& worldDir) {
    Transform* arm = root.FindDescendant(armName);
    if (!arm || !arm->parent()) return;
    // Local rotations are relative to the parent, so the direction is brought into its space; the
    // arm's own axis runs down -Y.
    Vec3 local = arm->parent()->rotation().Inverse() * worldDir;
    Quat target = Quat::FromToRotation(Vec3{0, -1, 0}, local.Normalized());
    arm->SetLocalRotation(Quat::Slerp(arm->localRotation(), target, w));
    if (Transform* fore = arm->Find(forearmName))
      fore->SetLocalRotation(Quat::Slerp(fore->localRotation(), Quat::Identity(), w));
  };
  point("ArmR", "ForearmR", dir);
  // The left hand reaches across to steady the weapon.
  Vec3 side = Vec3{dir.z, 0, -dir.x}.Normalized();
  // For a view along (0, 0, 1), side is (1, 0, 0), which swings the left arm about 24 degrees
  // across.
  point("ArmL", "ForearmL", (dir + side * 0.45f).Normalized());
  Transform* head = root.FindDescendant("Head");
  if (head && head->parent()) {
    Vec3 local = head->parent()->rotation().Inverse() * dir;
    Quat look = Quat::LookRotation(local.Normalized());
    head->SetLocalRotation(Quat::Slerp(head->localRotation(), look, w * headWeight));
  }
}

ENG_REGISTER_COMPONENT(CharacterIK, "CharacterIK") {
  c.Field("blendTime", &CharacterIK::blendTime);
  c.Field("headWeight", &CharacterIK::headWeight);
  c.ReadOnly("weight", [](const CharacterIK& k) { return Json(k.weight()); });
}

}  // namespace character
