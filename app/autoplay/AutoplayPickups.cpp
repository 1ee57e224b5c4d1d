#include "app/autoplay/AutoplayPickups.h"

#include <iomanip>
#include <ostream>

#include "app/autoplay/AutoplayGeometry.h"
#include "app/autoplay/AutoplayPerception.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemPickup.h"
#include "packages/character/ItemType.h"
#include "packages/character/ItemTypes.h"

namespace app {

using eng::Vec3;

namespace {

constexpr float kHurtShare = 0.55f;      // below this share of health, health packs come first
constexpr float kTopUpShare = 0.85f;     // below this share, health is topped up while no enemy is near
constexpr float kLowShieldShare = 0.3f;  // below this share of the shield, armour is topped up likewise
constexpr float kCalmDistance = 50.0f;   // metres: an unseen enemy farther than this leaves time for pickups
constexpr float kPickupReach = 45.0f;    // metres: pickups farther than this are not worth a detour in a fight
constexpr float kPickupPatience = 8.0f;  // seconds without getting closer to a pickup before giving it up

enum class PickupKind { Other, Weapon, Health, Armour };

PickupKind KindOf(const character::ItemPickup& p, const character::Inventory& inv, const character::ItemType* best) {
  const auto& types = character::ItemTypes::Content();
  PickupKind kind = PickupKind::Other;
  for (const character::ItemAmount& e : p.itemList) {
    const character::ItemType* t = types.Find(e.itemType);
    if (!t) continue;
    if (t->IsWeapon() && inv.GetItemCount(t->name) == 0 && (!best || WeaponScore(*t) > WeaponScore(*best)))
      return PickupKind::Weapon;
    if (t->kind == character::ItemKind::Health) kind = PickupKind::Health;
    else if (t->kind == character::ItemKind::Armour) kind = PickupKind::Armour;
  }
  return kind;
}

// Whether the pickup holds rounds, with room for them, for a gun the inventory carries.
bool GivesRoundsForCarriedGun(const character::ItemPickup& p, const character::Inventory& inv) {
  const auto& types = character::ItemTypes::Content();
  for (const character::ItemAmount& e : p.itemList) {
    const character::ItemType* t = types.Find(e.itemType);
    if (!t || t->kind != character::ItemKind::Ammunition || inv.GetItemCount(t->name) >= t->maxCount) continue;
    for (const character::ItemType& gun : types.all())
      if (gun.IsWeapon() && gun.ammo == t->name && inv.GetItemCount(gun.name) > 0) return true;
  }
  return false;
}

}  // namespace

// Calm has some slack both ways, so a gunman at the edge of it does not flip the plan each frame.
PickupNeeds AutoplayPickups::WhatIsNeeded(const HeroSight& hero, float nearestEnemy, float seenEnemyAt,
                                          bool armouredEnemy) {
  if (calm_ && (nearestEnemy < kCalmDistance * 0.7f || seenEnemyAt < kCalmDistance * 1.2f)) calm_ = false;
  else if (!calm_ && nearestEnemy > kCalmDistance && seenEnemyAt > kCalmDistance * 1.6f) calm_ = true;
  const character::Health& health = *hero.health;
  const character::ItemType* best = hero.best;
  PickupNeeds n;
  n.health = health.HealthAmount() < health.maxHealth * (calm_ ? kTopUpShare : kHurtShare);
  n.armour = calm_ && health.ShieldAmount() < health.maxShield * kLowShieldShare;
  // An armoured enemy takes rounds through its shield first: twice the stock while one lives.
  int magazines = (calm_ ? 3 : 1) * (armouredEnemy ? 2 : 1);
  n.ammo = best && best->NeedsAmmo() && hero.inv->GetItemCount(best->ammo) < best->magazineSize * magazines;
  n.reach = calm_ ? 1e9f : kPickupReach;
  return n;
}

std::optional<Vec3> AutoplayPickups::Next(eng::Scene& scene, const HeroSight& hero, const PickupNeeds& needs, float dt,
                                          double gameTime, PickupGoal& goal) {
  std::optional<Vec3> pickup = Choose(scene, hero, needs, goal);
  if (!pickup) return pickup;
  float d = Distance(Flat(hero.pos), Flat(*pickup));
  if (Distance(*pickup, pickupHeading_) > 0.5f || d < pickupClosest_ - 1.0f) {
    pickupHeading_ = *pickup;
    pickupClosest_ = d;
    pickupClock_ = 0;
  }
  pickupClock_ += dt;
  if (pickupClock_ > kPickupPatience) {
    unreachablePickups_.push_back(*pickup);
    log_ << "autoplay: [" << gameTime << " s] giving up on the pickup at (" << std::setprecision(0) << pickup->x << ", "
         << pickup->z << "): no closer in " << kPickupPatience << " s, still " << d << " m away\n"
         << std::setprecision(1);
    pickup = Choose(scene, hero, needs, goal);
    pickupClock_ = 0;
  }
  return pickup;
}

// What the pickup would be fetched for, None when it meets no need; `weight` scales its
// distance (health counted nearer). Bare handed, only arming counts: a gun, or rounds for an
// empty one carried.
PickupGoal AutoplayPickups::GoalOf(const character::ItemPickup& p, const HeroSight& hero, const PickupNeeds& needs,
                                   float& weight) const {
  PickupKind kind = KindOf(p, *hero.inv, hero.best);
  bool rounds = GivesRoundsForCarriedGun(p, *hero.inv);
  weight = 1;
  if (kind == PickupKind::Weapon || (!hero.armed && rounds)) return PickupGoal::Weapon;
  if (kind == PickupKind::Health && needs.health) {
    weight = 0.5f;
    return PickupGoal::Health;
  }
  if (!hero.armed) return PickupGoal::None;
  if (kind == PickupKind::Armour && needs.armour) return PickupGoal::Armour;
  if (rounds && needs.ammo) return PickupGoal::Ammo;
  return PickupGoal::None;
}

bool AutoplayPickups::GivenUp(const Vec3& at) const {
  bool givenUp = false;
  for (const Vec3& u : unreachablePickups_) givenUp = givenUp || Distance(u, at) < 0.5f;
  return givenUp;
}

// The nearest pickup that meets a need, within reach (bare handed, any gun is worth the walk).
std::optional<Vec3> AutoplayPickups::Choose(eng::Scene& scene, const HeroSight& hero, const PickupNeeds& needs,
                                            PickupGoal& goal) const {
  std::optional<Vec3> chosen, current;
  PickupGoal currentGoal = PickupGoal::None;
  float bestCost = 1e30f;
  for (character::ItemPickup* p : scene.FindObjectsOfType<character::ItemPickup>()) {
    if (!p->isActiveAndEnabled()) continue;
    float weight = 1;
    PickupGoal g = GoalOf(*p, hero, needs, weight);
    if (g == PickupGoal::None) continue;
    Vec3 at = p->gameObject().transform().position();
    if (GivenUp(at)) continue;
    float d = Distance(Flat(hero.pos), Flat(at));
    if (d > needs.reach && (hero.armed || g != PickupGoal::Weapon)) continue;
    if (Distance(at, pickupHeading_) < 0.5f) {
      current = at;
      currentGoal = g;
    }
    if (d * weight < bestCost) {
      bestCost = d * weight;
      chosen = at;
      goal = g;
    }
  }
  // Stay on the way to the pickup already chosen (a path round a block can make another one
  // look nearer for a while), unless health is wanted and this one gives none.
  if (current && !(goal == PickupGoal::Health && currentGoal != PickupGoal::Health)) {
    goal = currentGoal;
    return current;
  }
  return chosen;
}

}  // namespace app
