/*
 * Reads the item list from JSON into checked ItemType records and keeps the result for the whole
 * program. Content finds the file and calls Parse, which has ParseItem build each record through
 * an ItemReader and then checks the links between items. Errors in the data are thrown as
 * SceneDataError with the file, and where known the item and field; Content catches and logs them,
 * leaving an empty list. The cache is static and has no lock here, and pointers from Find into it
 * last only until it is next replaced.
 */
#include "packages/character/ItemTypes.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/EnumNames.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectFactory.h"

ENG_ENUM_NAMES(character::ItemKind, "an item kind", {character::ItemKind::Weapon, "weapon"},
               {character::ItemKind::Ammunition, "ammunition"}, {character::ItemKind::Health, "health"},
               {character::ItemKind::Armour, "armour"});
// WeaponAction::None is given no name, so data cannot select it; it stays the value of items that
// are not weapons.
ENG_ENUM_NAMES(character::WeaponAction, "a weapon action", {character::WeaponAction::Melee, "melee"},
               {character::WeaponAction::Hitscan, "hitscan"}, {character::WeaponAction::Projectile, "projectile"});

namespace character {
using namespace eng;
namespace {

constexpr const char* kItemsFile = "items/items.json";

// Reads optional fields of one item: an absent key leaves the target as it was, so the defaults
// are whatever the caller put there first. It holds references to the JSON and the file name and
// must not outlive them.
struct ItemReader {
  const nlohmann::json& j;
  const std::string& file;
  // Names the item in error messages: its position, such as "#2" for the third entry, until its
  // name has been read.
  std::string item;

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw SceneDataError(file + ": item '" + item + "'" + (field.empty() ? "" : ", field '" + field + "'") + ": " +
                         what);
  }
  void Number(const char* key, float& out) const {
    // This check must come first, as indexing a const JSON object with a missing key is undefined
    // behaviour.
    if (!j.contains(key)) return;
    if (!j[key].is_number()) Fail(key, "expected a number, got " + eng::ShortDump(j[key]));
    // Checked before the conversion, so a number beyond the range of a float is reported rather
    // than stored as something else.
    if (!IsStorableFloat(j[key])) Fail(key, "the number " + eng::ShortDump(j[key]) + " is too large to store");
    out = j[key].get<float>();
    if (out < 0) Fail(key, "must not be negative");
  }
  void Integer(const char* key, int& out) const {
    if (!j.contains(key)) return;
    if (!j[key].is_number_integer()) Fail(key, "expected an integer, got " + eng::ShortDump(j[key]));
    if (!IsStorableInt(j[key])) Fail(key, "the integer " + eng::ShortDump(j[key]) + " does not fit an int");
    out = j[key].get<int>();
    if (out < 0) Fail(key, "must not be negative");
  }
  void String(const char* key, std::string& out) const {
    if (!j.contains(key)) return;
    if (!j[key].is_string()) Fail(key, "expected a string, got " + eng::ShortDump(j[key]));
    out = j[key].get<std::string>();
  }
  void Bool(const char* key, bool& out) const {
    if (!j.contains(key)) return;
    if (!j[key].is_boolean()) Fail(key, "expected true or false, got " + eng::ShortDump(j[key]));
    out = j[key].get<bool>();
  }
};

// The keys an item may have. A new field needs an entry here as well as a read in ParseItem, or
// files that use it are refused; "comment" is accepted but not read.
const char* const kKeys[] = {"name",
                             "displayName",
                             "kind",
                             "maxCount",
                             "action",
                             "damage",
                             "fireRate",
                             "range",
                             "pellets",
                             "spread",
                             "magazineSize",
                             "ammo",
                             "reloadTime",
                             "impactForce",
                             "explosionRadius",
                             "projectileSpeed",
                             "automatic",
                             "amount",
                             "comment"};

ItemType ParseItem(const nlohmann::json& j, const std::string& file, size_t index) {
  ItemReader r{j, file, "#" + std::to_string(index)};
  // Comes before any field is read, so that a wrong entry such as a plain string gets a clear
  // message.
  if (!j.is_object()) r.Fail("", "expected an object");
  ItemType t;
  r.String("name", t.name);
  if (t.name.empty()) r.Fail("name", "every item needs a name");
  r.item = t.name;
  // Refusing unknown keys catches misspellings: "firerate" would otherwise be ignored and the
  // weapon would quietly keep its default of 1 shot per second.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : kKeys) known = known || it.key() == k;
    if (!known) r.Fail(it.key(), "unknown field");
  }
  r.String("displayName", t.displayName);
  if (t.displayName.empty()) t.displayName = t.name;

  std::string kind;
  r.String("kind", kind);
  if (!eng::EnumFromName(kind, t.kind))
    r.Fail("kind", "expected " + eng::EnumNameChoices<ItemKind>() + ", got \"" + kind + "\"");

  // The default depends on the kind, so the kind must be known by now; a maxCount in the file then
  // replaces it.
  t.maxCount = t.IsWeapon() ? 1 : 999;
  r.Integer("maxCount", t.maxCount);
  if (t.IsWeapon()) {
    // A weapon that names no action is a hitscan weapon.
    std::string action = "hitscan";
    r.String("action", action);
    if (!eng::EnumFromName(action, t.action))
      r.Fail("action", "expected " + eng::EnumNameChoices<WeaponAction>() + ", got \"" + action + "\"");
  } else if (j.contains("action")) {
    r.Fail("action", "only weapons have an action");
  }
  r.Number("damage", t.damage);
  r.Number("fireRate", t.fireRate);
  // Number has already refused negative values, so this is mainly for an explicit 0; a missing
  // rate keeps the default of 1.
  if (t.IsWeapon() && !(t.fireRate > 0)) r.Fail("fireRate", "a weapon must fire more than 0 times per second");
  r.Number("range", t.range);
  r.Integer("pellets", t.pellets);
  if (t.pellets < 1) r.Fail("pellets", "must be at least 1");
  r.Number("spread", t.spread);
  r.Integer("magazineSize", t.magazineSize);
  r.String("ammo", t.ammo);
  r.Number("reloadTime", t.reloadTime);
  r.Number("impactForce", t.impactForce);
  r.Number("explosionRadius", t.explosionRadius);
  r.Number("projectileSpeed", t.projectileSpeed);
  r.Bool("automatic", t.automatic);
  r.Number("amount", t.amount);
  // Without this check, NeedsAmmo would be false for such a weapon, and it would fire without ever
  // running out.
  if (t.magazineSize > 0 && t.ammo.empty()) r.Fail("ammo", "a weapon with a magazine must name its ammunition");
  return t;
}

}  // namespace

ItemTypes ItemTypes::Parse(const nlohmann::json& doc, const std::string& file) {
  if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array())
    throw SceneDataError(file + ": expected {\"items\": [ ... ]}");
  ItemTypes out;
  for (size_t i = 0; i < doc["items"].size(); ++i) {
    ItemType t = ParseItem(doc["items"][i], file, i);
    // Names are the keys of lookups and inventories, and Find returns the first match, so a second
    // item with the same name could never be reached.
    if (out.Find(t.name)) throw SceneDataError(file + ": item '" + t.name + "' is defined twice");
    out.items_.push_back(std::move(t));
  }
  // A second pass, once all items are in, lets a weapon name ammunition that is defined further
  // down the file.
  for (const ItemType& t : out.items_) {
    if (t.ammo.empty()) continue;
    const ItemType* a = out.Find(t.ammo);
    if (!a || a->kind != ItemKind::Ammunition)
      throw SceneDataError(file + ": item '" + t.name + "', field 'ammo': '" + t.ammo +
                           "' is not an ammunition item of this file");
  }
  return out;
}

// Loads on demand and again whenever the content generation has changed; in between, calls return
// the same list without touching the disk.
const ItemTypes& ItemTypes::Content() {
  static ItemTypes cached;
  static unsigned long cachedGeneration = 0;
  if (cachedGeneration == ::eng::Content::Generation()) return cached;
  // Recorded before loading, so a missing or faulty file is reported once per generation and not
  // again on every call.
  cachedGeneration = ::eng::Content::Generation();
  // Emptied first, so that a failed load leaves no item types from the previous content.
  cached = ItemTypes{};
  std::string file;
  try {
    file = ::eng::Content::PathOf(kItemsFile);
  } catch (const SceneDataError& e) {
    Log::Error(e.what());
    return cached;
  }
  std::error_code ec;
  // The overload with an error code reports a file system failure as "not found" instead of
  // throwing.
  if (!std::filesystem::exists(file, ec)) {
    Log::Error(file + ": cannot open the item types; no items are known");
    return cached;
  }
  try {
    // Parse builds a separate list and assigns it only when complete, so one bad item means that
    // no items are known, never half of them.
    cached = Parse(ObjectFactory::ReadJsonFile(file), file);
  } catch (const SceneDataError& e) { Log::Error(std::string("item types not loaded: ") + e.what()); }
  return cached;
}

// Exact, case-sensitive search in file order, with nullptr for an unknown name. The list stays a
// vector because its order is also the order of weapon switching.
const ItemType* ItemTypes::Find(const std::string& name) const {
  for (const ItemType& t : items_)
    if (t.name == name) return &t;
  return nullptr;
}

}  // namespace character
