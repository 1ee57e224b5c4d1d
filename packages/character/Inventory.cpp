/*
 * Keeps two tallies by item name, counts_ for carried items and spare rounds and loaded_ for
 * magazines, plus the name of the weapon in hand. Pickup, Drop and Equip change these, then tell
 * listeners through events on the character's object. Rounds enter a magazine only through
 * ReloadWeapon and leave it through UseAmmo or with a dropped weapon. Whenever the weapon in hand
 * changes, ShowItemObjects must follow, so that the visible item matches equipped_.
 */
#include "packages/character/Inventory.h"

#include <algorithm>

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"
#include "packages/character/ItemObject.h"
#include "packages/character/ItemTypes.h"

namespace character {
using namespace eng;

ENG_REGISTER_RECORD(ItemAmount, "ItemAmount") {
  c.Field("itemType", &ItemAmount::itemType);
  c.Field("amount", &ItemAmount::amount);
}

ENG_REGISTER_COMPONENT(ItemObject, "ItemObject") { c.Field("itemType", &ItemObject::itemType); }

ENG_REGISTER_COMPONENT(Inventory, "Inventory") {
  c.Field("defaultLoadout", &Inventory::defaultLoadout);
  c.Field("bareHands", &Inventory::bareHands);
  c.Field("equipOnStart", &Inventory::equipOnStart);
  c.Field("equipNewWeapons", &Inventory::equipNewWeapons);
  c.Handler("NextWeaponButtonEvent", &Inventory::NextWeaponButtonEvent);
  c.Handler("PreviousWeaponButtonEvent", &Inventory::PreviousWeaponButtonEvent);
  c.Handler("ReloadButtonEvent", &Inventory::ReloadButtonEvent);
}

namespace {
// Looked up anew on each call: the pointer leads into the list that ItemTypes::Content replaces
// when the content generation changes, so the inventory stores names and not pointers.
const ItemType* TypeOf(const std::string& name) { return ItemTypes::Content().Find(name); }
}  // namespace

void Inventory::Awake() {
  // An ordinary count of 1 lets Carries, Equip and the weapon cycle treat the bare hands like any
  // other weapon.
  counts_[bareHands] = 1;
  bool wasNewWeapons = equipNewWeapons;
  equipNewWeapons = false;  // the loadout does not pick the weapon in hand; equipOnStart does
  for (const ItemAmount& e : defaultLoadout) {
    if (!TypeOf(e.itemType))
      Log::Error(DataFilePrefix("defaultLoadout") + "Inventory on object '" + gameObject().name +
                 "': the loadout names an unknown item type '" + e.itemType + "'");
    else Pickup(e.itemType, e.amount);
  }
  equipNewWeapons = wasNewWeapons;
  equipped_ = bareHands;
  if (!equipOnStart.empty() && !Equip(equipOnStart))
    Log::Error(DataFilePrefix("equipOnStart") + "Inventory on object '" + gameObject().name + "': equipOnStart '" +
               equipOnStart + "' is not a weapon it carries");
  // Needed even without a starting weapon: Equip refreshes the item objects only when the weapon
  // changes, so the bare hands would otherwise never be shown on their own at creation.
  ShowItemObjects();
  if (const ItemType* t = EquippedType(); t && t->NeedsAmmo() && LoadedAmmo(t->name) == 0) ReloadWeapon(*t);
}

int Inventory::Pickup(const std::string& type, int amount) {
  if (!enabled() || amount <= 0) return 0;
  const ItemType* t = TypeOf(type);
  if (!t) {
    Log::Warning("Inventory on object '" + gameObject().name + "': unknown item type '" + type + "' ignored");
    return 0;
  }
  int taken = 0;
  switch (t->kind) {
    case ItemKind::Health: {
      Health* h = gameObject().GetComponentInParent<Health>();
      // An offer is used as a whole or not at all: two packs of 25 ask for 50 health, and if Heal
      // reports any gain both count as taken. With no gain the result is 0, so the pickup can stay
      // in the world.
      taken = h && h->Heal(t->amount * static_cast<float>(amount)) > 0 ? amount : 0;
      break;
    }
    case ItemKind::Armour: {
      Health* h = gameObject().GetComponentInParent<Health>();
      taken = h && h->AddShield(t->amount * static_cast<float>(amount)) > 0 ? amount : 0;
      break;
    }
    case ItemKind::Weapon:
    case ItemKind::Ammunition: {
      int& count = counts_[t->name];
      // Takes what still fits: with a maximum of 999 and 990 carried, an offer of 20 gives 9. A
      // count already above the maximum takes 0 instead of going down. The check for a positive
      // amount above keeps the clamp's bounds in order.
      taken = std::clamp(t->maxCount - count, 0, amount);
      count += taken;
      break;
    }
  }
  if (taken == 0) return 0;
  EventHandler::ExecuteEvent(gameObject(), events::InventoryPickupItem, t->name, taken);

  if (t->IsWeapon() && equipNewWeapons && equipped_ == bareHands) {
    Equip(t->name);
  } else if (t->kind == ItemKind::Ammunition) {
    // Ammunition for the weapon in hand loads an empty magazine at once, so a player who ran
    // dry can fire again as soon as the bullets are collected.
    const ItemType* inHand = EquippedType();
    // ReloadWeapon raises the ammo event itself, so the other branch is for a magazine that still
    // holds rounds, where only the spare count has changed.
    if (inHand && inHand->ammo == t->name && LoadedAmmo(inHand->name) == 0) ReloadWeapon(*inHand);
    else if (inHand && inHand->ammo == t->name) RaiseAmmoChange(*inHand);
  }
  return taken;
}

// A missing entry and a stored 0 mean the same here; the index operator used elsewhere can leave
// zero entries behind.
int Inventory::GetItemCount(const std::string& type) const {
  auto it = counts_.find(type);
  return it == counts_.end() ? 0 : it->second;
}

int Inventory::LoadedAmmo(const std::string& weapon) const {
  auto it = loaded_.find(weapon);
  return it == loaded_.end() ? 0 : it->second;
}

int Inventory::EquippedSpareAmmo() const {
  const ItemType* t = EquippedType();
  return t && !t->ammo.empty() ? GetItemCount(t->ammo) : 0;
}

const ItemType* Inventory::EquippedType() const { return TypeOf(equipped_); }

bool Inventory::Carries(const ItemType& t) const { return GetItemCount(t.name) > 0; }

bool Inventory::HasAnyAmmo(const ItemType& t) const {
  return !t.NeedsAmmo() || LoadedAmmo(t.name) > 0 || GetItemCount(t.ammo) > 0;
}

// Choosing the weapon already in hand succeeds without an equip event, but still loads its
// magazine if that is empty.
bool Inventory::Equip(const std::string& type) {
  if (!enabled()) return false;
  const ItemType* t = TypeOf(type);
  if (!t || !t->IsWeapon() || !Carries(*t)) return false;
  if (equipped_ != t->name) {
    // The name is set before the objects are switched, as ShowItemObjects reads it, and the event
    // comes last so that listeners find the new item already showing.
    equipped_ = t->name;
    ShowItemObjects();
    EventHandler::ExecuteEvent(gameObject(), events::InventoryEquipItem, equipped_);
  }
  if (t->NeedsAmmo() && LoadedAmmo(t->name) == 0) ReloadWeapon(*t);
  return true;
}

bool Inventory::EquipNext() { return EquipCycled(+1); }
bool Inventory::EquipPrevious() { return EquipCycled(-1); }

bool Inventory::EquipCycled(int step) {
  if (!enabled()) return false;
  std::vector<const ItemType*> weapons;
  // The weapon in hand stays in the list even when it has no rounds left, so that the step starts
  // from its place in the order.
  for (const ItemType& t : ItemTypes::Content().all())
    if (t.IsWeapon() && Carries(t) && (HasAnyAmmo(t) || t.name == equipped_)) weapons.push_back(&t);
  if (weapons.size() < 2) return false;
  auto it = std::find_if(weapons.begin(), weapons.end(), [&](const ItemType* t) { return t->name == equipped_; });
  int n = static_cast<int>(weapons.size());
  int at = it == weapons.end() ? 0 : static_cast<int>(it - weapons.begin());
  // The second modulo wraps a step back from the first entry: with three weapons, (0 - 1) % 3 is
  // -1 in C++, and adding 3 gives 2, the last one.
  return Equip(weapons[static_cast<size_t>(((at + step) % n + n) % n)]->name);
}

int Inventory::Drop(const std::string& type) {
  if (!enabled() || type == bareHands) return 0;
  int count = GetItemCount(type);
  if (count == 0) return 0;
  // Spare rounds and magazines are stored under different names, so dropping ammunition leaves the
  // loaded rounds alone, while dropping a weapon loses the rounds in its magazine but keeps the
  // spare ones.
  counts_.erase(type);
  loaded_.erase(type);
  if (equipped_ == type) {
    equipped_ = bareHands;
    ShowItemObjects();
    EventHandler::ExecuteEvent(gameObject(), events::InventoryEquipItem, equipped_);
  }
  EventHandler::ExecuteEvent(gameObject(), events::InventoryDropItem, type, count);
  return count;
}

bool Inventory::UseAmmo() {
  if (!enabled()) return false;
  const ItemType* t = EquippedType();
  // A weapon that needs no ammunition may always fire, and nothing is counted or announced for it.
  if (!t || !t->NeedsAmmo()) return true;
  int& rounds = loaded_[t->name];
  if (rounds <= 0) return false;
  --rounds;
  RaiseAmmoChange(*t);
  return true;
}

int Inventory::Reload() {
  if (!enabled()) return 0;
  const ItemType* t = EquippedType();
  return t && t->NeedsAmmo() ? ReloadWeapon(*t) : 0;
}

// Moves rounds without creating or losing any: with a magazine of 12, 5 loaded and 4 spare, min(7,
// 4) moves 4, leaving 9 loaded and 0 spare. A full magazine or no spare rounds gives 0 and raises
// no event. The move is immediate; the type's reloadTime plays no part here.
int Inventory::ReloadWeapon(const ItemType& weapon) {
  int& rounds = loaded_[weapon.name];
  int& spare = counts_[weapon.ammo];
  int moved = std::min(weapon.magazineSize - rounds, spare);
  if (moved <= 0) return 0;
  rounds += moved;
  spare -= moved;
  RaiseAmmoChange(weapon);
  return moved;
}

void Inventory::RaiseAmmoChange(const ItemType& weapon) {
  EventHandler::ExecuteEvent(gameObject(), events::InventoryAmmoChange, weapon.name, LoadedAmmo(weapon.name),
                             GetItemCount(weapon.ammo));
}

GameObject* Inventory::ItemObjectOf(const std::string& type) const {
  for (ItemObject* o : gameObject().GetComponentsInChildren<ItemObject>(true))
    if (o->itemType == type) return &o->gameObject();
  return nullptr;
}

void Inventory::ShowItemObjects() {
  // An ItemObject on the character itself is passed over, since switching that object off would
  // switch off the whole character.
  for (ItemObject* o : gameObject().GetComponentsInChildren<ItemObject>(true))
    if (&o->gameObject() != &gameObject()) o->gameObject().SetActive(o->itemType == equipped_);
}

}  // namespace character
