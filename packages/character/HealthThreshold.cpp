/*
 * Compares the health values its object reports with a share of the maximum and remembers which
 * side the last one was on, so only a crossing downwards calls the bindings.
 */
#include "packages/character/HealthThreshold.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"

namespace character {
using namespace eng;

ENG_REGISTER_COMPONENT(HealthThreshold, "HealthThreshold") {
  c.Field("fraction", &HealthThreshold::fraction);
  c.Field("onBelow", &HealthThreshold::onBelow);
  c.ReadOnly("below", [](const HealthThreshold& h) { return Json(h.below()); });
}

void HealthThreshold::Awake() {
  EventHandler::RegisterEvent(gameObject(), events::HealthAmountChange, this, [this](float h) { OnHealth(h); });
}

void HealthThreshold::OnHealth(float health) {
  auto* owner = gameObject().GetComponent<Health>();
  if (!owner) return;
  // Strictly below: with a maximum of 100 and a fraction of 0.5, 50 does not count and 49 does.
  bool now = health < fraction * owner->maxHealth;
  if (now == below_) return;
  below_ = now;
  if (now)
    for (const HandlerBinding& b : onBelow) b.Invoke();
}

}  // namespace character
