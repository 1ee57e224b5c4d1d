/*
 * Each frame the component reads the hero's other components and writes their values into UI
 * objects, keeping no state of its own between frames. The formatting sits in free functions that
 * depend only on their arguments; the pickup messages use ItemLabel too, so both spell an item the
 * same way. A missing hero, component or UI reference skips just the readouts that need it.
 */
#include "game/screens/HeroStatusHUD.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemType.h"

namespace game {

std::string FormatHealth(float health) {
  // Negated so that NaN also ends here instead of reaching the integer cast; 0.2 gives "1".
  if (!(health > 0.0f)) return "0";
  return std::to_string(static_cast<int>(std::ceil(health)));
}

std::string FormatAmmo(int magazineSize, int loaded, int spare) {
  if (magazineSize <= 0) return "";
  return std::to_string(loaded) + " / " + std::to_string(spare);
}

std::string ItemLabel(const character::ItemType& type) {
  std::string name = type.displayName.empty() ? type.name : type.displayName;
  // The unsigned char parameter matters: toupper is undefined for negative char values.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
  return name;
}

void HeroStatusHUD::Update() {
  if (!hero) return;
  if (auto* health = hero->GetComponent<character::Health>()) {
    if (healthText) healthText->text = FormatHealth(health->HealthAmount());
    if (healthFill) {
      // A maximum of zero gives an empty bar instead of a division by zero; 85 of 100 puts the
      // right anchor at 0.85.
      float share = health->maxHealth > 0 ? health->HealthAmount() / health->maxHealth : 0.0f;
      healthFill->anchorMax.x = std::clamp(share, 0.0f, 1.0f);
    }
  }
  if (auto* inventory = hero->GetComponent<character::Inventory>()) {
    const character::ItemType* type = inventory->EquippedType();
    if (weaponText) weaponText->text = type ? ItemLabel(*type) : "";
    if (ammoText)
      ammoText->text =
          type ? FormatAmmo(type->magazineSize, inventory->EquippedLoadedAmmo(), inventory->EquippedSpareAmmo()) : "";
  }
}

ENG_REGISTER_COMPONENT(HeroStatusHUD, "HeroStatusHUD") {
  c.Field("hero", &HeroStatusHUD::hero);
  c.Field("healthText", &HeroStatusHUD::healthText);
  c.Field("healthFill", &HeroStatusHUD::healthFill);
  c.Field("weaponText", &HeroStatusHUD::weaponText);
  c.Field("ammoText", &HeroStatusHUD::ammoText);
}

}  // namespace game
