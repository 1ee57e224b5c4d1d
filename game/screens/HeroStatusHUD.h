#pragma once
// The level HUD's hero readouts: health (a number and a bar that shrinks from the right) and the
// weapon in hand with its ammunition, refreshed every frame from the hero's Health and Inventory.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace character {
class Health;
class Inventory;
struct ItemType;
}  // namespace character

namespace eng {
class RectTransform;
class Text;
}  // namespace eng

namespace game {

class HeroStatusHUD : public eng::Component {
 public:
  eng::Ref<eng::GameObject> hero;           // carries Health and Inventory
  eng::Ref<eng::Text> healthText;           // "85"
  eng::Ref<eng::RectTransform> healthFill;  // bar fill; its anchorMax.x follows health / max
  eng::Ref<eng::Text> weaponText;           // "PISTOL"
  eng::Ref<eng::Text> ammoText;             // "12 / 48"; empty for weapons without ammunition

  void Update() override;
};

// Text of the health readout: the health rounded up, so a scratch never reads as 0 while alive.
std::string FormatHealth(float health);
// An item's name as the HUD shows it: its display name (or name) in capitals, "SHOTGUN".
std::string ItemLabel(const character::ItemType& type);
// Text of the ammunition readout: rounds in the magazine / spare rounds, "" when the weapon
// takes none (magazine size 0, e.g. bare hands).
std::string FormatAmmo(int magazineSize, int loaded, int spare);

}  // namespace game
