/*
 * Turns the fire input into shots of the equipped weapon. Update decides whether this frame pulls
 * the trigger, FireOnce checks that the hero can shoot and finds the weapon through the inventory,
 * and AimOf works out the line from muzzle to target. The on-screen button goes straight to
 * FireOnce, past the input check in Update.
 */
#include "packages/character/ItemHandler.h"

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
#include "engine/physics/Physics.h"
#include "packages/character/CharacterLocomotion.h"
#include "packages/character/HeroView.h"
#include "packages/character/Inventory.h"
#include "packages/character/OrbitCamera.h"
#include "packages/character/PlayerInput.h"
#include "packages/character/Weapon.h"

namespace character {
using namespace eng;

Weapon* ItemHandler::EquippedWeapon() const {
  auto* inv = gameObject().GetComponent<Inventory>();
  if (!inv) return nullptr;
  GameObject* item = inv->ItemObjectOf(inv->equipped());
  return item ? item->GetComponentInChildren<Weapon>() : nullptr;
}

bool ItemHandler::FireOnce() {
  // Counted before the checks, so pulls that lead to no shot are included; shots_ grows only when
  // Fire succeeds.
  ++pulls_;
  auto* loco = gameObject().GetComponent<CharacterLocomotion>();
  if (loco && loco->state() != LocomotionState::Moving) return false;
  Weapon* w = EquippedWeapon();
  // The hero turns to the aim even if no weapon is found or the weapon then refuses to fire.
  if (loco) loco->AimFor(aimHoldTime);
  if (!w) return false;
  ShotAim aim = AimOf(*w);
  bool fired = w->Fire(aim.muzzle, aim.direction, gameObject());
  if (fired) {
    ++shots_;
    if (auto* anim = gameObject().GetComponent<Animator>(); anim && anim->HasParameter("Shoot"))
      anim->SetTrigger("Shoot");
  }
  return fired;
}

ShotAim ItemHandler::AimOf(const Weapon& weapon) {
  HeroView view = HeroViewOf(gameObject());
  RaycastHit hit;
  // The ray starts at the view and not at the muzzle, so the shot converges on what the player
  // sees; when nothing is hit, the point at full range stands in.
  Vec3 aimPoint = eng::Physics::RaycastPast(&gameObject(), view.origin, view.direction, hit, aimRange)
                      ? hit.point
                      : view.origin + view.direction * aimRange;
  ShotAim aim;
  aim.muzzle = weapon.transform().position();
  // A weapon placed almost at the character's own origin gives no useful muzzle, so a point 1.4
  // units above that origin is used.
  if (Distance(aim.muzzle, transform().position()) < 0.3f) aim.muzzle = transform().position() + Vec3{0, 1.4f, 0};
  aim.direction = (aimPoint - aim.muzzle).Normalized();
  // A target very close to or behind the muzzle would send the shot sideways or backwards. Below a
  // dot product of 0.2, about 78 degrees off the view, the view direction is used, as it is when
  // both points coincide and the direction has no length.
  if (aim.direction.SqrLength() < 0.5f || Dot(aim.direction, view.direction) < 0.2f) aim.direction = view.direction;
  return aim;
}

void ItemHandler::Update() {
  const PlayerCommands& c = PlayerInput::CommandsOf(gameObject());
  if (!c.fireHeld && !c.firePressed) return;
  auto* inv = gameObject().GetComponent<Inventory>();
  const ItemType* type = inv ? inv->EquippedType() : nullptr;
  bool automatic = type && type->automatic;
  // Holding the trigger calls FireOnce on every update for an automatic weapon; others need a new
  // press.
  if (c.firePressed || automatic) FireOnce();
}

ENG_REGISTER_COMPONENT(ItemHandler, "ItemHandler") {
  c.Field("aimRange", &ItemHandler::aimRange);
  c.Field("aimHoldTime", &ItemHandler::aimHoldTime);
  c.Handler("FireButtonEvent", &ItemHandler::FireButtonEvent);
  c.ReadOnly("shots", [](const ItemHandler& h) { return Json(h.shots()); });
  c.ReadOnly("triggerPulls", [](const ItemHandler& h) { return Json(h.triggerPulls()); });
}

}  // namespace character
