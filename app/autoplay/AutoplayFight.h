#pragma once
// How the autoplay bot fights: the weapon in hand (Tab to the best, T to reload), the target,
// cover from several gunmen, and strafing, closing in or hunting with the camera on the
// target's chest, firing only when the camera's centre ray meets the target first.
#include <cstdint>
#include <optional>
#include <random>

#include "app/autoplay/AutoplayActivity.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

namespace app {

class AutoplayControls;
class AutoplayPerception;
class AutoplayRoute;
struct HeroSight;

// The enemy chosen for this frame, as seen from the hero.
struct TargetSight {
  eng::GameObject* enemy = nullptr;  // none while no enemy is alive
  float distance = 0;                // metres from the hero's feet
  bool seen = false;                 // InSight from the hero's eye
};

class AutoplayFight {
 public:
  // `seed` seeds the strafing choices.
  AutoplayFight(AutoplayPerception& perception, AutoplayControls& controls, AutoplayRoute& route, uint64_t seed);

  // A new scene: no target, not in cover.
  void OnSceneChanged();
  // Advances the weapon and trigger clocks by `dt` seconds.
  void Tick(float dt);
  // Cycles to the best weapon carried (to bare hands when `bareHands`), or reloads an empty
  // magazine.
  void ManageWeapon(const HeroSight& hero, bool bareHands);
  // The other side for the next strafe (after a jump over what blocked the hero).
  void SwitchStrafeSide() { strafeDir_ = -strafeDir_; }

  // An enemy running at the hero with a blade within 25 m and in sight, else the enemy already
  // under fire while it stays in sight, else the nearest one in sight, else the nearest one
  // (hidden enemies count as 30 m farther).
  TargetSight ChooseTarget(const HeroSight& hero);
  // Every so often: into cover when two or more gunmen see the hero (or one, when he is below
  // half health), out again to fight after a short while.
  void CheckCover(const HeroSight& hero, const TargetSight& target, float dt);
  bool inCover() const { return inCover_; }
  // Walks to the cover spot, camera on the target.
  AutoplayActivity TakeCover(const HeroSight& hero, const TargetSight& target, float dt);
  // Strafes and fires in reach and in sight; closes in or hunts down the target otherwise.
  AutoplayActivity Engage(const HeroSight& hero, const TargetSight& target, float dt);

 private:
  void Strafe(float engage, float distance, bool armed, float dt);
  void KeepAway(float distance, float dt);
  eng::GameObject* RusherInSight(const HeroSight& hero) const;
  std::optional<eng::Vec3> FindCover(const eng::Vec3& from) const;
  void FireIfOnTarget(const HeroSight& hero, eng::GameObject& enemy, float range);

  AutoplayPerception& perception_;
  AutoplayControls& controls_;
  AutoplayRoute& route_;
  std::mt19937 rng_;
  eng::Ref<eng::GameObject> target_;
  float strafeIn_ = 0;  // seconds until the next choice of side
  int strafeDir_ = 1;   // +1 right, -1 left
  bool inCover_ = false;
  eng::Vec3 cover_;
  float coverClock_ = 0;    // seconds until the next cover check
  float switchClock_ = 10;  // seconds since the last Tab or T
  float triggerClock_ = 0;  // seconds since the last tap of the trigger
};

}  // namespace app
