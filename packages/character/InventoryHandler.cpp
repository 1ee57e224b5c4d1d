/*
 * Turns weapon switch and reload commands into Inventory calls on the same object, and counts the
 * switches that succeeded.
 */
#include "packages/character/InventoryHandler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"
#include "packages/character/CharacterLocomotion.h"
#include "packages/character/HeroView.h"
#include "packages/character/Inventory.h"
#include "packages/character/OrbitCamera.h"
#include "packages/character/PlayerInput.h"
#include "packages/character/Weapon.h"

namespace character {
using namespace eng;

void InventoryHandler::Update() {
  const PlayerCommands& c = PlayerInput::CommandsOf(gameObject());
  auto* inv = gameObject().GetComponent<Inventory>();
  if (!inv) return;
  // Switches come before the reload, so a reload command in the same update applies to the newly
  // equipped weapon.
  if (c.nextWeapon && inv->EquipNext()) ++switches_;
  if (c.previousWeapon && inv->EquipPrevious()) ++switches_;
  if (c.reload) {
    GameObject* item = inv->ItemObjectOf(inv->equipped());
    Weapon* w = item ? item->GetComponentInChildren<Weapon>() : nullptr;
    // The weapon's own Reload gets the first try. The inventory moves the rounds directly when
    // there is no item object, no Weapon under it, or that call returns false.
    if (!w || !w->Reload(gameObject())) inv->Reload();
  }
}

ENG_REGISTER_COMPONENT(InventoryHandler, "InventoryHandler") {
  c.ReadOnly("switches", [](const InventoryHandler& h) { return Json(h.switches()); });
}

}  // namespace character
