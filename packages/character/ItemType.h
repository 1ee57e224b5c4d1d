#pragma once
// Item types as data: weapons, their ammunition, health packs and armour, read from the
// content file items/items.json ({"items": [{"name": "Pistol", "kind": "weapon", ...}, ...]}).
// Weapon figures (damage, fire rate, range, pellets, magazine, ammunition) are what the
// weapon components fire with; the order of the weapons in the file is the switching order.
#include <string>

namespace character {

enum class ItemKind { Weapon, Ammunition, Health, Armour };
enum class WeaponAction { None, Melee, Hitscan, Projectile };

struct ItemType {
  std::string name;         // as scene data and pickups name it: "Pistol"
  std::string displayName;  // for the interface; the name when not given
  ItemKind kind = ItemKind::Ammunition;
  int maxCount = 1;  // most an inventory holds (1 for weapons)

  // Weapons.
  WeaponAction action = WeaponAction::None;
  float damage = 0;           // health points per hit (per pellet)
  float fireRate = 1;         // shots per second
  float range = 100;          // world units a shot reaches
  int pellets = 1;            // hits traced per shot (shotguns fire several)
  float spread = 0;           // degrees: half-angle of the cone the pellets go in
  int magazineSize = 0;       // 0: needs no ammunition (bare hands)
  std::string ammo;           // item type used as its ammunition
  float reloadTime = 0;       // seconds
  float impactForce = 0;      // push given to what it hits
  float explosionRadius = 0;  // world units (rockets)
  float projectileSpeed = 0;  // world units per second (rockets)
  bool automatic = false;     // keeps firing while the trigger is held

  // Health packs and armour: health or shield given per unit taken.
  float amount = 0;

  bool IsWeapon() const { return kind == ItemKind::Weapon; }
  bool NeedsAmmo() const { return IsWeapon() && magazineSize > 0 && !ammo.empty(); }
};

}  // namespace character
