/*
 * Sets the grapple button's visibility anew each frame from which weapon objects are active, so no
 * weapon switch has to notify it. Update reads the references directly, so all of them must be
 * assigned in the level.
 */
#include "game/mission/desibleabilities.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"

namespace game {

void desibleabilities::Update() {
  bool anyWeapon = pistol->activeInHierarchy() || assault->activeInHierarchy() || rocket->activeInHierarchy() ||
                   sniper->activeInHierarchy() || shotgun->activeInHierarchy();
  // Fist alone is not enough: if Fist and pistol are both active, the button stays hidden.
  grappler->gameObject().SetActive(Fist->activeInHierarchy() && !anyWeapon);
}

ENG_REGISTER_COMPONENT(desibleabilities, "desibleabilities") {
  c.Field("Fist", &desibleabilities::Fist);
  c.Field("pistol", &desibleabilities::pistol);
  c.Field("assault", &desibleabilities::assault);
  c.Field("rocket", &desibleabilities::rocket);
  c.Field("sniper", &desibleabilities::sniper);
  c.Field("shotgun", &desibleabilities::shotgun);
  c.Field("grappler", &desibleabilities::grappler);
}

}  // namespace game
