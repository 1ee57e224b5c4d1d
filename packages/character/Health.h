#pragma once
// Health of a character (or of anything that can be shot: cars carry one too): current and
// maximum health, a shield that soaks damage first, takedowns, instant death, and the named
// events on its own object that the rest of the game listens to:
//   "OnHealthAmountChange" (float: the new health)  once per change of the health amount
//   "OnHealthShieldAmountChange" (float: the new shield)
//   "OnHealthDamage" (DamageInfo)   every hit that lands, for hit reactions and pushes
//   "OnTakedown" (Vec3 force, Vec3 position)   a knock-down request; the locomotion makes the
//                                              character fall and, if alive, stand up again
//   "OnDeath" ()   once, when the health first reaches zero
// and on the attacker's object, for every hit that lands on a living body:
//   "OnDamageDealt" (DamageDealt)
// It handles "OnRespawn" (raised on its object) by restoring the full health.
// A disabled Health takes no damage (the hero's parts are switched off while driving).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Collider;
}  // namespace eng

namespace character {

// A health amount counts as dead when it is not above this, the smallest positive float.
inline constexpr float kDeadHealthThreshold = 1.401298e-45f;
inline bool IsDeadHealth(float health) { return !(health > kDeadHealthThreshold); }

struct DamageInfo {
  float amount = 0;    // health points asked for, before the shield
  eng::Vec3 position;  // world point of the hit
  eng::Vec3 force;     // push on the body, world units (newton-seconds for rigid bodies)
  eng::GameObject* attacker = nullptr;
  eng::Collider* hitCollider = nullptr;  // the body part that was hit, if known
};

struct DamageDealt {
  float amount = 0;
  bool killed = false;  // this hit took the last of the health
  eng::GameObject* victim = nullptr;
  eng::Vec3 position;
};

class Health : public eng::Component {
 public:
  // Fields (scene data).
  float maxHealth = 100;
  float currentHealth = 100;  // clamped to maxHealth when the component is created
  float maxShield = 100;      // most shield armour can give
  float currentShield = 0;
  bool invincible = false;  // hits are reported but change nothing

  void Awake() override;

  bool IsAlive() const { return !IsDeadHealth(currentHealth); }
  float HealthAmount() const { return currentHealth; }
  float ShieldAmount() const { return currentShield; }

  // Takes `amount` from the shield first, the rest from the health. Non-positive amounts and
  // hits while disabled do nothing. Hits on a dead body report the health (0) again but never
  // raise "OnDeath" twice.
  void Damage(float amount, const eng::Vec3& position = eng::Vec3::Zero(), const eng::Vec3& force = eng::Vec3::Zero(),
              eng::GameObject* attacker = nullptr, eng::Collider* hitCollider = nullptr);
  // Damage plus a knock-down with `force` (raised as "OnTakedown").
  void Takedown(float amount, const eng::Vec3& position, const eng::Vec3& force, eng::GameObject* attacker = nullptr);
  // Health and shield to zero at once; nothing when already dead or disabled.
  void InstantDeath();
  // Adds health up to the maximum while alive; returns the amount added.
  float Heal(float amount);
  // Adds shield up to maxShield; returns the amount added.
  float AddShield(float amount);

  // Handlers for developer keys and scenarios: a hit of `amount` points with no force, and a kill.
  void DamageBy(int amount) { Damage(static_cast<float>(amount)); }
  void Kill() { InstantDeath(); }

  void SetMaxHealth(float value);     // lowers the current health when it is above the new maximum
  void SetHealthAmount(float value);  // clamped to [0, maxHealth]; reaching zero kills
  void SetShieldAmount(float value);  // not below zero

 private:
  void ChangeHealth(float value, bool reportEvenIfSame);
  void ChangeShield(float value);
  void OnRespawn();

  bool deathRaised_ = false;
};

}  // namespace character
