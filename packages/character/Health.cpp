/*
 * Holds the rules for losing and regaining health and shield, and announces each change as an
 * event on the owning object. Hits, healing, respawn and the setters all end in ChangeHealth or
 * ChangeShield, which write the value before raising the event, so listeners read the new amount.
 * Listeners run synchronously and may destroy the object, which is why IsDestroyed is tested
 * between steps.
 */
#include "packages/character/Health.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "packages/character/EventHandler.h"

namespace character {
using namespace eng;

ENG_REGISTER_COMPONENT(Health, "Health") {
  c.Field("maxHealth", &Health::maxHealth, eng::Above(0, 1e9));
  c.Field("currentHealth", &Health::currentHealth, eng::Within(0, 1e9));
  c.Field("maxShield", &Health::maxShield, eng::Within(0, 1e9));
  c.Field("currentShield", &Health::currentShield, eng::Within(0, 1e9));
  c.Field("invincible", &Health::invincible);
  c.Handler("Damage", &Health::DamageBy);
  c.Handler("Kill", &Health::Kill);
}

void Health::Awake() {
  maxHealth = std::max(0.0f, maxHealth);
  currentHealth = std::clamp(currentHealth, 0.0f, maxHealth);
  // Only the lower bound is enforced, so a shield may start above maxShield; AddShield then adds
  // nothing.
  currentShield = std::max(0.0f, currentShield);
  deathRaised_ = !IsAlive();  // a body placed dead does not die again
  EventHandler::RegisterEvent(gameObject(), events::Respawn, this, [this] { OnRespawn(); });
}

void Health::Damage(float amount, const Vec3& position, const Vec3& force, GameObject* attacker,
                    Collider* hitCollider) {
  // Written as a negated comparison so that NaN is turned away too.
  if (!enabled() || !(amount > 0)) return;
  GameObject& self = gameObject();
  DamageInfo info{amount, position, force, attacker, hitCollider};
  // The hit is still announced, but shield, health and the attacker's event are left out.
  if (invincible) {
    EventHandler::ExecuteEvent(self, events::HealthDamage, info);
    return;
  }
  // Remembered before anything changes, so a later hit on a corpse neither drains shield nor
  // counts as damage dealt.
  bool wasAlive = IsAlive();
  float left = amount;
  if (wasAlive && currentShield > 0) {
    // A hit of 30 on a shield of 20 empties the shield and leaves 10 for the health; the events
    // still carry the full 30.
    float absorbed = std::min(currentShield, left);
    left -= absorbed;
    ChangeShield(currentShield - absorbed);
  }
  EventHandler::ExecuteEvent(self, events::HealthDamage, info);
  if (IsDestroyed()) return;  // a listener removed the character
  // A hit the shield took whole leaves the health untouched and unreported.
  if (left > 0 || !wasAlive) ChangeHealth(currentHealth - left, !wasAlive);
  if (IsDestroyed() || !wasAlive || !attacker || attacker == &self) return;
  // The attacker's side of the hit: the HUD's hit and kill marks.
  DamageDealt dealt{amount, !IsAlive(), &self, position};
  EventHandler::ExecuteEvent(*attacker, events::DealtDamage, dealt);
}

void Health::Takedown(float amount, const Vec3& position, const Vec3& force, GameObject* attacker) {
  if (!enabled()) return;
  Damage(amount, position, force, attacker);
  // Raised whatever Damage did with the amount, so an invincible or already dead target gets the
  // knock-down request as well.
  if (!IsDestroyed()) EventHandler::ExecuteEvent(gameObject(), events::Takedown, force, position);
}

// Goes past Damage, so invincible does not prevent it and no hit is reported.
void Health::InstantDeath() {
  if (!enabled() || !IsAlive()) return;
  if (currentShield > 0) ChangeShield(0);
  ChangeHealth(0, false);
}

float Health::Heal(float amount) {
  // The dead cannot be healed; they come back through a respawn or SetHealthAmount.
  if (!IsAlive() || !(amount > 0)) return 0;
  float before = currentHealth;
  ChangeHealth(std::min(maxHealth, currentHealth + amount), false);
  return currentHealth - before;
}

float Health::AddShield(float amount) {
  if (!(amount > 0) || currentShield >= maxShield) return 0;
  float before = currentShield;
  ChangeShield(std::min(maxShield, currentShield + amount));
  return currentShield - before;
}

void Health::SetMaxHealth(float value) {
  maxHealth = std::max(0.0f, value);
  // Lowering the maximum to zero therefore kills; raising it leaves the current health as it is.
  if (currentHealth > maxHealth) ChangeHealth(maxHealth, false);
}

void Health::SetHealthAmount(float value) { ChangeHealth(std::clamp(value, 0.0f, maxHealth), false); }

void Health::SetShieldAmount(float value) { ChangeShield(std::max(0.0f, value)); }

// The one place the health amount changes: reports it, and raises the death once.
void Health::ChangeHealth(float value, bool reportEvenIfSame) {
  value = std::max(0.0f, value);
  if (value == currentHealth && !reportEvenIfSame) return;
  currentHealth = value;
  GameObject& self = gameObject();
  EventHandler::ExecuteEvent(self, events::HealthAmountChange, currentHealth);
  if (IsDestroyed()) return;
  // Health is read again after the listeners ran, so one that restored it prevents the death.
  // Being alive rearms the flag for the next death.
  if (IsAlive()) {
    deathRaised_ = false;
  } else if (!deathRaised_) {
    // Set before the event, so a listener that hits the body again cannot raise a second death.
    deathRaised_ = true;
    EventHandler::ExecuteEvent(self, events::Death);
  }
}

void Health::ChangeShield(float value) {
  if (value == currentShield) return;
  currentShield = value;
  EventHandler::ExecuteEvent(gameObject(), events::HealthShieldAmountChange, currentShield);
}

void Health::OnRespawn() { ChangeHealth(maxHealth, false); }

}  // namespace character
