// Item types from content, the inventory's counts, magazines and item objects, and pickups.
#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/FieldCodec.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemObject.h"
#include "packages/character/ItemPickup.h"
#include "packages/character/ItemTypes.h"
#include "packages/character/Respawner.h"
#include "packages/minimap/MinimapIcon.h"
#include "support/GameContentFixture.h"

namespace {

using character::Inventory;
using character::ItemTypes;

// MakeHero fills hero and health in a new scene; MakePickup and ActiveItems both go through hero,
// so a test must call MakeHero before either. Until then both pointers are null.
class InventoryTest : public testsupport::GameContentTest {
 protected:
  // A hero with health, an inventory and an item object per weapon kind.
  Inventory* MakeHero() {
    eng::Scene& s = NewScene();
    hero = s.CreateGameObject("Hero");
    hero->tag = "Player";
    // Each weapon gets a child object named after its kind, which lets ActiveItems be compared
    // directly with item type names.
    for (const char* kind : {"Fist", "Pistol", "AssaultRifle", "RocketLauncher", "SniperRifle", "Shotgun"}) {
      eng::GameObject* item = s.CreateGameObject(kind, &hero->transform());
      item->AddComponent<character::ItemObject>()->itemType = kind;
    }
    health = hero->AddComponent<character::Health>();
    return hero->AddComponent<Inventory>();
  }
  // Reads each direct child's own active flag and returns the names in child order, so a result of
  // exactly one name also proves that the other weapons are switched off.
  std::vector<std::string> ActiveItems() const {
    std::vector<std::string> out;
    for (eng::Transform* c : hero->transform().children())
      if (c->gameObject().activeSelf()) out.push_back(c->gameObject().name);
    return out;
  }
  eng::GameObject* MakePickup(std::vector<character::ItemAmount> items, bool respawns) {
    eng::GameObject* p = hero->scene()->CreateGameObject("Pickup");
    // The position is set before the Respawner is added below, because that component records the
    // pose it returns to at the moment it is added.
    p->transform().SetPosition({5, 0.5f, 5});
    p->AddComponent<character::ItemPickup>()->itemList = std::move(items);
    p->AddComponent<minimap::MinimapIcon>();
    if (respawns) p->AddComponent<character::Respawner>()->delay = 1.0f;
    return p;
  }
  eng::GameObject* hero = nullptr;
  character::Health* health = nullptr;
};

TEST_F(InventoryTest, ShippedItemTypesCoverEveryWeaponWithItsAmmunition) {
  const ItemTypes& types = ItemTypes::Content();
  for (const char* w : {"Fist", "Pistol", "AssaultRifle", "RocketLauncher", "SniperRifle", "Shotgun"}) {
    const character::ItemType* t = types.Find(w);
    // The assert ends the test on a missing type, before the lines below dereference the pointer.
    ASSERT_NE(t, nullptr) << w;
    EXPECT_TRUE(t->IsWeapon());
    EXPECT_GT(t->damage, 0) << w;
    // A weapon that needs ammunition names another item type, and that name must itself be found
    // in the content.
    if (t->NeedsAmmo()) { EXPECT_NE(types.Find(t->ammo), nullptr) << w; }
  }
  EXPECT_FALSE(types.Find("Fist")->NeedsAmmo());
  EXPECT_GT(types.Find("Shotgun")->pellets, 1);
  EXPECT_EQ(types.Find("RocketLauncher")->action, character::WeaponAction::Projectile);
  EXPECT_GT(types.Find("SniperRifle")->range, types.Find("Pistol")->range);
  EXPECT_EQ(types.Find("HealthPack")->kind, character::ItemKind::Health);
  EXPECT_EQ(types.Find("Armour")->kind, character::ItemKind::Armour);
}

TEST_F(InventoryTest, BadItemDataIsRejectedNamingTheItemAndField) {
  struct Case {
    const char* doc;
    const char* mentions;
  };
  // Each row pairs a document with a piece of the error text it must cause. An item without a name
  // is identified by its index, hence '#0'. The last two rows are about range: -2147483649 is one
  // below the smallest 32-bit int, and 1e39 is beyond the largest float, about 3.4e38.
  const Case cases[] = {
      {R"({"items": [{"name": "Pistol", "kind": "gun"}]})", "item 'Pistol', field 'kind'"},
      {R"({"items": [{"name": "Pistol", "kind": "weapon", "damage": "lots"}]})", "field 'damage'"},
      {R"({"items": [{"name": "Pistol", "kind": "weapon", "magazineSize": 12}]})", "field 'ammo'"},
      {R"({"items": [{"name": "Pistol", "kind": "weapon", "magazineSize": 12, "ammo": "Nope"}]})", "'Nope'"},
      {R"({"items": [{"name": "Pistol", "kind": "weapon", "dammage": 3}]})", "field 'dammage'"},
      {R"({"items": [{"kind": "armour"}]})", "item '#0'"},
      {R"({"things": []})", "expected {\"items\""},
      {R"({"items": [{"name": "Pistol", "kind": "weapon", "magazineSize": -2147483649, "ammo": "Nope"}]})",
       "field 'magazineSize': the integer -2147483649 does not fit an int"},
      {R"({"items": [{"name": "Pistol", "kind": "weapon", "damage": 1e39}]})",
       "field 'damage': the number 1e+39 is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    try {
      ItemTypes::Parse(nlohmann::json::parse(c.doc), "items/items.json");
      // Reached only when Parse throws nothing. It marks the test as failed but lets the loop go
      // on, so one run reports all wrongly accepted documents.
      ADD_FAILURE() << "accepted";
    } catch (const eng::SceneDataError& e) {
      EXPECT_NE(std::string(e.what()).find("items/items.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

TEST_F(InventoryTest, ABrokenItemsFileIsLoggedAndGivesNoItems) {
  WriteContent("items/items.json", R"({"items": [{"name": "Pistol", "kind": "weapon", "fireRate": 0}]})");
  // Parse throws on bad data, while Content logs the error and returns an empty list, so callers
  // need no try block.
  EXPECT_TRUE(ItemTypes::Content().all().empty());
  EXPECT_TRUE(eng::Log::Contains("item 'Pistol', field 'fireRate'"));
  Inventory* inv = MakeHero();  // the hero still works, bare-handed
  // With no item types loaded a pickup takes nothing and returns 0, and the equipped name is still
  // "Fist" although the content has no such type.
  EXPECT_EQ(inv->Pickup("Pistol", 1), 0);
  EXPECT_EQ(inv->equipped(), "Fist");
}

TEST_F(InventoryTest, ExactlyTheEquippedWeaponsItemObjectIsActive) {
  Inventory* inv = MakeHero();
  EXPECT_EQ(ActiveItems(), std::vector<std::string>{"Fist"});
  EXPECT_FALSE(inv->Equip("Pistol"));  // not carried

  EXPECT_EQ(inv->Pickup("Pistol", 1), 1);  // bare-handed: the new weapon goes in hand
  EXPECT_EQ(ActiveItems(), std::vector<std::string>{"Pistol"});
  inv->Pickup("Shotgun", 1);  // a weapon in hand already: stays on the pistol
  inv->Pickup("ShotgunShells", 6);
  EXPECT_EQ(inv->equipped(), "Pistol");
  EXPECT_EQ(inv->Pickup("Pistol", 1), 0);  // one of each weapon

  // Cycling skips the pistol, which has no ammunition at all, once it is out of hand.
  EXPECT_TRUE(inv->EquipNext());
  EXPECT_EQ(ActiveItems(), std::vector<std::string>{"Shotgun"});
  // Of the three weapons carried, only the fists and the shotgun with its six shells can be chosen
  // now. Next from the shotgun therefore ends at the fists, and previous from the fists goes back
  // to the shotgun, passing over the pistol both ways.
  EXPECT_TRUE(inv->EquipNext());
  EXPECT_EQ(inv->equipped(), "Fist");
  EXPECT_TRUE(inv->EquipPrevious());
  EXPECT_EQ(inv->equipped(), "Shotgun");

  // Drop returns how many were removed. Dropping the weapon in hand also has to switch to the
  // fists, or no item object would be active.
  EXPECT_EQ(inv->Drop("Shotgun"), 1);
  EXPECT_EQ(ActiveItems(), std::vector<std::string>{"Fist"});
  EXPECT_EQ(inv->Drop("Fist"), 0);  // bare hands stay
  EXPECT_EQ(inv->GetItemCount("Shotgun"), 0);
}

TEST_F(InventoryTest, MagazinesFireEmptyAndReloadFromSpareRounds) {
  Inventory* inv = MakeHero();
  inv->Pickup("Pistol", 1);
  // The return value counts all rounds taken, wherever they end up: of these 20, 12 go into the
  // magazine and 8 stay spare.
  EXPECT_EQ(inv->Pickup("PistolBullets", 20), 20);  // loads the empty magazine at once
  EXPECT_EQ(inv->EquippedLoadedAmmo(), 12);
  EXPECT_EQ(inv->EquippedSpareAmmo(), 8);
  int shots = 0;
  while (inv->UseAmmo()) ++shots;
  EXPECT_EQ(shots, 12);
  // Reload returns the rounds it moved. The magazine has room for 12, but only 8 are spare.
  EXPECT_EQ(inv->Reload(), 8);
  EXPECT_EQ(inv->EquippedLoadedAmmo(), 8);
  EXPECT_EQ(inv->Reload(), 0);                         // nothing spare
  // A pickup takes what fits and reports that amount: 760 of the 1000 rounds are refused here, and
  // the single round after that gets 0.
  EXPECT_EQ(inv->Pickup("PistolBullets", 1000), 240);  // up to the type's maxCount
  EXPECT_EQ(inv->Pickup("PistolBullets", 1), 0);
  inv->Equip("Fist");
  EXPECT_TRUE(inv->UseAmmo());  // bare hands never run dry

  inv->SetEnabled(false);  // driving: the inventory takes and changes nothing
  EXPECT_EQ(inv->Pickup("Shotgun", 1), 0);
  // The pistol is still carried, so this refusal comes from the disabled inventory and not from a
  // missing weapon.
  EXPECT_FALSE(inv->Equip("Pistol"));
}

TEST_F(InventoryTest, HealthPacksAndArmourAreUsedWhenTakenAndOnlyWhenTheyHelp) {
  Inventory* inv = MakeHero();
  EXPECT_EQ(inv->Pickup("HealthPack", 1), 0);  // full health: left lying
  // Damage of 70 leaves 30 of 100 health, and the pack adds 50, which gives the 80 expected below.
  health->Damage(70);
  EXPECT_EQ(inv->Pickup("HealthPack", 1), 1);
  EXPECT_FLOAT_EQ(health->HealthAmount(), 80);
  EXPECT_EQ(inv->Pickup("Armour", 1), 1);
  EXPECT_FLOAT_EQ(health->ShieldAmount(), 50);
  // The pack was used up on being taken, so it never shows in the item counts.
  EXPECT_EQ(inv->GetItemCount("HealthPack"), 0);
}

TEST_F(InventoryTest, ATakenPickupWithARespawnerHidesAndComesBackWithItsIcon) {
  MakeHero();
  eng::GameObject* p = MakePickup({{"Pistol", 1}, {"PistolBullets", 30}}, true);
  auto* icon = p->GetComponent<minimap::MinimapIcon>();
  EXPECT_FALSE(p->GetComponent<character::ItemPickup>()->TryCollect(*p));  // not the hero
  ASSERT_TRUE(p->GetComponent<character::ItemPickup>()->TryCollect(*hero));
  EXPECT_FALSE(p->activeSelf());
  EXPECT_FALSE(icon->visible);
  // Both entries of the list were handed over: the pistol is in hand, and 12 of the 30 rounds are
  // in its magazine.
  EXPECT_EQ(hero->GetComponent<Inventory>()->EquippedLoadedAmmo(), 12);
  EXPECT_FALSE(p->GetComponent<character::ItemPickup>()->Collect(*hero));  // already taken

  // At 60 steps a second, 61 steps go just past the one second delay set in MakePickup.
  Step(61);
  ASSERT_TRUE(p->activeSelf());
  EXPECT_TRUE(icon->IsShown());
  EXPECT_NEAR(p->transform().position().x, 5, 1e-4f);
}

TEST_F(InventoryTest, ATakenPickupWithoutRespawnerIsDestroyedAndItsIconRemovedAtOnce) {
  MakeHero();
  eng::GameObject* p = MakePickup({{"HealthPack", 1}}, false);
  // The Ref turns false once the object is gone, which the raw pointer cannot show; p must not be
  // used after the Step below.
  eng::Ref<eng::GameObject> ref(p);
  // Without this damage the pack would not help and would be left lying, as the second one is at
  // the end of the test.
  health->Damage(10);
  size_t iconsBefore = minimap::MinimapIcon::AllIcons().size();
  ASSERT_TRUE(p->GetComponent<character::ItemPickup>()->Collect(*hero));
  // Checked before any Step, because the icon has to leave the list during Collect and not wait
  // for the object's destruction.
  EXPECT_EQ(minimap::MinimapIcon::AllIcons().size(), iconsBefore - 1);  // in this very frame
  Step();
  EXPECT_FALSE(ref);

  eng::GameObject* full = MakePickup({{"HealthPack", 1}}, false);  // nothing to heal: stays
  EXPECT_FALSE(full->GetComponent<character::ItemPickup>()->Collect(*hero));
  EXPECT_TRUE(full->activeSelf());
}

TEST_F(InventoryTest, PickupItemListsLoadFromSceneDataAndReinitialise) {
  std::string file = WriteContent("scenes/pickups.json", R"({"objects": [
    {"name": "RiflePickup", "components": [{"type": "ItemPickup", "itemList": [
      {"itemType": "AssaultRifle", "amount": 1}, {"itemType": "RifleBullets", "amount": 30},
      {"itemType": "Rockets", "amount": 5}]}]}]})");
  engine->LoadSceneFileNow(file);
  auto* pickup = engine->activeScene()->Find("RiflePickup")->GetComponent<character::ItemPickup>();
  ASSERT_EQ(pickup->itemList.size(), 3u);
  // The mission flow sets the ammunition: the first entry of 2 or more gets the new amount.
  for (character::ItemAmount& e : pickup->itemList)
    if (e.amount >= 2) {
      // The entry is a reference, so the pickup's own list changes. The rifle's amount of 1 is
      // passed over, the bullets go from 30 to 90, and the break keeps the rockets at 5.
      e.Initialize(e.itemType, 90);
      break;
    }
  EXPECT_EQ(pickup->itemList[0].amount, 1);
  EXPECT_EQ(pickup->itemList[1].amount, 90);
  EXPECT_EQ(pickup->itemList[2].amount, 5);

  // A copy keeps its list.
  eng::GameObject* copy = eng::Instantiate(pickup->gameObject());
  // The copy was made after the change, so it must hold 90 and not the 30 from the scene file.
  EXPECT_EQ(copy->GetComponent<character::ItemPickup>()->itemList[1].amount, 90);

  std::string bad = WriteContent("scenes/badpickup.json", R"({"objects": [
    {"name": "Broken", "components": [{"type": "ItemPickup", "itemList": [{"itemType": "Pistol", "amount": "one"}]}]}]})");
  try {
    engine->LoadSceneFileNow(bad);
    ADD_FAILURE() << "accepted";
  } catch (const eng::SceneDataError& e) {
    // The error has to name the object as well as the field, so that a bad entry can be found in a
    // large scene.
    EXPECT_NE(std::string(e.what()).find("Broken"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("amount"), std::string::npos) << e.what();
  }
}

}  // namespace
