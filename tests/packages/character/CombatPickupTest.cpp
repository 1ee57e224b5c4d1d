// Pickups lying in the world: collected when the player's body walks into their trigger (and
// only the player's), back after the respawn delay, or gone for good as a bonus drop; and the
// shipped pickup templates all load and give known items.
#include <filesystem>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemPickup.h"
#include "packages/character/ItemType.h"
#include "packages/character/ItemTypes.h"
#include "support/GameContentFixture.h"

namespace {

// Pickups are placed from templates, and walkers are moved into them by setting their position and
// stepping a few frames so that physics can report the trigger. The results are read from the
// walker's inventory or health, and from whether the pickup is active, hidden or destroyed.
// Walkers start with 40 health, so a health pack has something to heal unless a test changes that.
class CombatPickupTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    scene = &NewScene();
  }
  // A walker with a kinematic body and a capsule on a child, as characters are built.
  eng::GameObject* MakeWalker(const char* tag, eng::Vec3 at) {
    eng::GameObject* g = scene->CreateGameObject(tag);
    g->tag = tag;
    g->transform().SetPosition(at);
    g->AddComponent<eng::Rigidbody>()->isKinematic = true;
    eng::GameObject* body = scene->CreateGameObject("Body", &g->transform());
    // The collider sits on the child while the tag and inventory sit on the walker, so a pickup
    // has to get from the touching collider to its owner.
    body->AddComponent<eng::CapsuleCollider>()->center = {0, 1, 0};
    g->AddComponent<character::Health>()->currentHealth = 40;
    g->AddComponent<character::Inventory>();
    return g;
  }
  eng::GameObject* Place(const char* templ, eng::Vec3 at) {
    return eng::Instantiate(eng::TemplateRef::Named(templ), at, eng::Quat::Identity());
  }
  // This is a jump, not a walk along a path: things in between are not touched. The frames after
  // it let the trigger see the new overlap.
  void WalkTo(eng::GameObject* g, eng::Vec3 to) {
    g->transform().SetPosition(to);
    Step(3);
  }
  eng::Scene* scene = nullptr;
};

TEST_F(CombatPickupTest, ThePlayerCollectsByWalkingInAndTheRespawnBringsItBack) {
  eng::GameObject* pickup = Place("pickups/assault_rifle", {5, 0, 0});
  eng::GameObject* player = MakeWalker("Player", {0, 0, 0});
  eng::GameObject* enemy = MakeWalker("Enemy", {-5, 0, 0});
  Step(2);
  WalkTo(enemy, {5, 0, 0});  // only the player collects
  EXPECT_TRUE(pickup->activeSelf());
  EXPECT_EQ(enemy->GetComponent<character::Inventory>()->GetItemCount("AssaultRifle"), 0);
  // The enemy leaves again so that only the player is in the trigger for the next part.
  WalkTo(enemy, {-5, 0, 0});

  // About 0.36 off the centre, so touching the trigger is enough.
  WalkTo(player, {5.3f, 0, 0.2f});
  auto* inv = player->GetComponent<character::Inventory>();
  EXPECT_EQ(inv->GetItemCount("AssaultRifle"), 1);
  EXPECT_EQ(inv->equipped(), "AssaultRifle");
  // The sum is checked so that the split between loaded and spare rounds does not matter.
  EXPECT_EQ(inv->EquippedLoadedAmmo() + inv->EquippedSpareAmmo(), 60);
  EXPECT_FALSE(pickup->activeSelf());

  // The player has to stand clear while the delay runs, otherwise the returning pickup could be
  // taken before it is checked. 60 * 20 frames make up the 20 s.
  WalkTo(player, {0, 0, 0});
  Step(60 * 20);
  ASSERT_TRUE(pickup->activeSelf()) << "back after the 20 s delay";
  EXPECT_NEAR(pickup->transform().position().x, 5, 1e-4f);
  WalkTo(player, {5, 0, 0});
  EXPECT_FALSE(pickup->activeSelf()) << "collected again; rounds still fit";
  // The second pickup adds another 60 rounds: 60 + 60 = 120.
  EXPECT_EQ(inv->EquippedLoadedAmmo() + inv->EquippedSpareAmmo(), 120);
}

// Levels keep their hero under the level's own object: the untagged parent must not stop him.
TEST_F(CombatPickupTest, APlayerKeptUnderAnUntaggedParentStillCollects) {
  eng::GameObject* level = scene->CreateGameObject("Level");
  eng::GameObject* pickup = Place("pickups/pistol", {4, 0, 0});
  eng::GameObject* player = MakeWalker("Player", {0, 0, 0});
  // Only the player object has the tag, and the parent has none. A search that climbs to the
  // topmost object would end at the level and refuse him.
  player->transform().SetParent(&level->transform(), true);
  Step(2);
  WalkTo(player, {4, 0, 0});
  EXPECT_FALSE(pickup->activeSelf());
  EXPECT_EQ(player->GetComponent<character::Inventory>()->GetItemCount("Pistol"), 1);
}

TEST_F(CombatPickupTest, ABonusDropIsGoneOnceTakenAndAFullPlayerLeavesItLying) {
  eng::GameObject* player = MakeWalker("Player", {0, 0, 0});
  player->GetComponent<character::Health>()->currentHealth = 100;  // nothing to heal
  eng::GameObject* health = Place("pickups/bonus_health", {3, 0, 0});
  Step(2);
  WalkTo(player, {3, 0, 0});
  EXPECT_TRUE(health->activeSelf()) << "a full health bar takes no health pack";

  // Health drops from 100 to 40, and the pack then brings it to 90, a gain of 50.
  player->GetComponent<character::Health>()->Damage(60);
  // Collecting happens on entry, so the player, already standing in the trigger, must leave and
  // come back.
  WalkTo(player, {0, 0, 0});
  WalkTo(player, {3, 0, 0});  // entering again
  EXPECT_FLOAT_EQ(player->GetComponent<character::Health>()->HealthAmount(), 90);
  Step(2);
  EXPECT_EQ(scene->Find("BonusHealthPack"), nullptr) << "destroyed, not hidden";
}

TEST_F(CombatPickupTest, EveryPickupTemplateLoadsAndGivesKnownItems) {
  namespace fs = std::filesystem;
  int checked = 0;
  // New templates are covered without a change here, because the names come from the folder: the
  // file name without its extension, after "pickups/".
  for (const auto& e : fs::directory_iterator(fs::path(CITYGAME_CONTENT_DIR) / "templates/pickups")) {
    std::string name = "pickups/" + e.path().stem().string();
    SCOPED_TRACE(name);
    eng::GameObject* g = Place(name.c_str(), {0, 0, 0});
    ASSERT_NE(g, nullptr);
    auto* p = g->GetComponent<character::ItemPickup>();
    ASSERT_NE(p, nullptr);
    // With an empty list the loop below would check nothing and pass.
    ASSERT_FALSE(p->itemList.empty());
    for (const character::ItemAmount& i : p->itemList)
      EXPECT_NE(character::ItemTypes::Content().Find(i.itemType), nullptr) << i.itemType;
    ++checked;
  }
  // A lower bound, so that a nearly empty folder cannot pass while new pickups may still be added.
  EXPECT_GE(checked, 12);
}

}  // namespace
