#pragma once
// The autoplay bot's choice of pickup: what the hero needs now (a better gun, health, armour,
// rounds), how far he may go for it, and which ItemPickup to head for. A pickup he has not come
// a metre closer to in 8 s is given up for the rest of the run.
#include <iosfwd>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class Scene;
}

namespace character {
class Inventory;
class ItemPickup;
struct ItemType;
}  // namespace character

namespace app {

struct HeroSight;

enum class PickupGoal { None, Weapon, Health, Armour, Ammo };

// What the hero wants from pickups besides weapons, and how far he may go for it.
struct PickupNeeds {
  bool health = false, armour = false, ammo = false;
  float reach = 0;  // metres
};

class AutoplayPickups {
 public:
  // `log` receives a line for each pickup given up.
  explicit AutoplayPickups(std::ostream& log) : log_(log) {}

  // Health when hurt; while no enemy is near (`nearestEnemy` metres, `seenEnemyAt` metres to
  // the target when in sight, else 1e9), a top-up of health and armour from anywhere; rounds
  // for the guns carried when the best one runs low (twice the rounds while an
  // `armouredEnemy` lives).
  PickupNeeds WhatIsNeeded(const HeroSight& hero, float nearestEnemy, float seenEnemyAt, bool armouredEnemy);
  // The pickup to head for this frame and its goal, keeping patience with the one headed for:
  // `dt` seconds of this frame, `gameTime` for the log.
  std::optional<eng::Vec3> Next(eng::Scene& scene, const HeroSight& hero, const PickupNeeds& needs, float dt,
                                double gameTime, PickupGoal& goal);

 private:
  std::optional<eng::Vec3> Choose(eng::Scene& scene, const HeroSight& hero, const PickupNeeds& needs,
                                  PickupGoal& goal) const;
  PickupGoal GoalOf(const character::ItemPickup& p, const HeroSight& hero, const PickupNeeds& needs,
                    float& weight) const;
  bool GivenUp(const eng::Vec3& at) const;

  std::ostream& log_;
  bool calm_ = true;  // no enemy near: time to top up health, armour and rounds
  eng::Vec3 pickupHeading_;
  float pickupClock_ = 0;    // seconds since the hero last got a metre closer to it
  float pickupClosest_ = 0;  // metres: the closest the hero has been to it
  std::vector<eng::Vec3> unreachablePickups_;
};

}  // namespace app
