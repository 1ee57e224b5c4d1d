#pragma once
// The hero's smaller parts, each a component the game can switch off on its own (while the
// hero drives a car every one of them is off):
//   LocomotionHandler  player commands -> movement controller (camera-relative moves, jumps)
//   AnimatorMonitor    feeds the Animator: Speed, WalkRate, RunRate, Grounded, Airborne,
//                      VerticalSpeed, Aim, Lying, Dead
//   Footsteps          a "synth:footstep" one-shot per step while walking or running
//   ItemHandler        fire input -> Weapon::Fire of the weapon in hand, aimed along the
//                      camera's centre ray
//   InventoryHandler   weapon switch and reload input -> Inventory
//   CharacterIK        points the arms and head along the aim while aiming, after the animator
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace character {
using namespace eng;

class CharacterLocomotion;
class PlayerInput;
class Weapon;

// Where the hero looks from and along: its orbit camera, else the main camera, else the
// hero's own forward from its head.
struct HeroView {
  Vec3 origin;
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 flatForward{0, 0, 1};
};
HeroView HeroViewOf(GameObject& hero);

class LocomotionHandler : public Component {
 public:
  void Update() override;
  void OnDisable() override;
};

class AnimatorMonitor : public Component {
 public:
  float walkCycleDistance = 1.7f;  // metres per walk cycle (two steps) at walking speed
  float runCycleDistance = 3.2f;   // metres per run cycle
  float airborneDelay = 0.12f;     // seconds off the ground before the fall pose shows
  void Update() override;

 private:
  float airTime_ = 0;
};

class Footsteps : public Component {
 public:
  float walkStride = 0.85f;  // metres between steps while walking
  float runStride = 1.5f;    // metres between steps while running
  float volume = 0.7f;
  std::string clip = "synth:footstep";
  void Start() override;
  void Update() override;
  int steps() const { return steps_; }

 private:
  float lastDistance_ = 0;
  int steps_ = 0;
};

class ItemHandler : public Component {
 public:
  float aimRange = 300;      // metres the centre ray looks for what it aims at
  float aimHoldTime = 1.2f;  // seconds the hero keeps facing the aim after a shot
  void Update() override;
  // Pulls the trigger of the weapon in hand once (the fire button's job); true when a shot left.
  bool FireOnce();
  void FireButtonEvent() { FireOnce(); }
  // The Weapon component of the equipped item object, or nullptr.
  Weapon* EquippedWeapon() const;
  int shots() const { return shots_; }
  int triggerPulls() const { return pulls_; }

 private:
  int shots_ = 0;
  int pulls_ = 0;
};

class InventoryHandler : public Component {
 public:
  void Update() override;
  int switches() const { return switches_; }

 private:
  int switches_ = 0;
};

class CharacterIK : public Component {
 public:
  float blendTime = 0.15f;   // seconds to raise or lower the arms
  float headWeight = 0.6f;   // share of the aim the head turns with
  // Called by the character IK pass after the animators wrote their poses.
  void Apply(float dt);
  void OnEnable() override;
  void OnDisable() override;
  float weight() const { return weight_; }

 private:
  float weight_ = 0;
};

}  // namespace character
