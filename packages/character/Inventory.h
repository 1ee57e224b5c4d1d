#pragma once
// What a character carries: a count per item type, the magazines of its weapons, and the
// weapon in hand. Bare hands are always carried and cannot be dropped.
//
// Counts: a weapon counts 1 while carried; ammunition counts the spare rounds (those not in a
// magazine), up to the type's maxCount. Health packs and armour are used when picked up.
// Events on the character's object: "OnInventoryEquipItem" (string: the type now in hand),
// "OnInventoryPickupItem" (string type, int amount taken), "OnInventoryDropItem" (string, int),
// "OnInventoryAmmoChange" (string weapon, int loaded, int spare).
// A disabled inventory (the hero is driving) takes nothing and changes nothing.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "packages/character/ItemAmount.h"
#include "packages/character/ItemType.h"

namespace character {

class ItemObject;

class Inventory : public eng::Component {
 public:
  // Fields (scene data).
  std::vector<ItemAmount> defaultLoadout;  // given when the character is created
  std::string bareHands = "Fist";          // item type of the bare hands
  std::string equipOnStart;                // weapon in hand at creation; bare hands when empty
  bool equipNewWeapons = true;             // a weapon picked up while bare-handed goes in hand

  void Awake() override;

  // Amount of `type` taken from an offer of `amount` (0 when none fits, the type is unknown,
  // or the inventory is disabled). Weapons, ammunition, health packs and armour.
  int Pickup(const std::string& type, int amount);
  int GetItemCount(const std::string& type) const;
  int LoadedAmmo(const std::string& weapon) const;
  // Rounds in the magazine and spare, for the weapon in hand (bare hands: 0).
  int EquippedLoadedAmmo() const { return LoadedAmmo(equipped_); }
  int EquippedSpareAmmo() const;

  const std::string& equipped() const { return equipped_; }
  const ItemType* EquippedType() const;
  // Takes a carried weapon in hand; false for items not carried or not weapons.
  bool Equip(const std::string& type);
  // Next or previous carried weapon in the item types' order, bare hands included; weapons
  // without any ammunition left are skipped.
  bool EquipNext();
  bool EquipPrevious();
  // Handlers for the on-screen weapon switch and reload buttons.
  void NextWeaponButtonEvent() { EquipNext(); }
  void PreviousWeaponButtonEvent() { EquipPrevious(); }
  void ReloadButtonEvent() { Reload(); }
  // Removes a carried weapon (with its magazine) or spare ammunition; returns the count
  // removed. A dropped weapon in hand gives way to the bare hands.
  int Drop(const std::string& type);

  // Fires one shot's worth from the weapon in hand: false when its magazine is empty. Bare
  // hands never run out.
  bool UseAmmo();
  // Fills the magazine of the weapon in hand from its spare rounds; returns the rounds moved.
  int Reload();

  // The item object of a weapon type among the character's children, or nullptr.
  eng::GameObject* ItemObjectOf(const std::string& type) const;

 private:
  bool Carries(const ItemType& t) const;
  bool HasAnyAmmo(const ItemType& t) const;
  bool EquipCycled(int step);
  void ShowItemObjects();
  void RaiseAmmoChange(const ItemType& weapon);
  int ReloadWeapon(const ItemType& weapon);

  std::map<std::string, int, std::less<>> counts_;
  std::map<std::string, int, std::less<>> loaded_;  // rounds in each weapon's magazine
  std::string equipped_;
};

}  // namespace character
