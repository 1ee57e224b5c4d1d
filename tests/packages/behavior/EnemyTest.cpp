// Enemies that fight: the enemy tree sees the target, walks up to shooting distance and shoots
// it; behind a wall it loses sight, goes to where it last saw it and gives up; a dead enemy
// stops and drops its bonus.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "packages/behavior/BehaviorTree.h"
#include "packages/behavior/Enemy.h"
#include "packages/character/Health.h"
#include "packages/character/HitscanWeapon.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemObject.h"
#include "support/GameContentFixture.h"
#include "support/NavBake.h"

namespace {

using eng::Vec3;

// Each test gets a fresh scene, builds its own yard and places its own hero and enemies. The
// blocks must be baked into the navigation mesh before an enemy is spawned, because enemies walk
// on that mesh.
class EnemyTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    scene = &NewScene();
  }
  // Takes the full size, not half extents, and puts it on the collider, leaving the transform's
  // scale alone. The modifier tells the bake whether the block may be walked on.
  eng::GameObject* Block(const char* name, Vec3 center, Vec3 size, bool walkable) {
    eng::GameObject* g = scene->CreateGameObject(name);
    g->transform().SetPosition(center);
    g->AddComponent<eng::BoxCollider>()->size = size;
    g->AddComponent<eng::NavMeshModifier>()->walkable = walkable;
    return g;
  }
  // A 60 x 60 yard with a 12 unit wall across it at z = 10, baked.
  void BuildYard() {
    // The centre lies half a unit down and the block is one unit thick, so its top is at y = 0,
    // where characters are placed.
    Block("Ground", {0, -0.5f, 0}, {60, 1, 60}, true);
    // Spans x from 2 to 14 and z from 9.7 to 10.3. The lane at x = -20 used by most tests stays
    // open.
    wall = Block("Wall", {8, 1.5f, 10}, {12, 3, 0.6f}, false);
    testsupport::BakeSceneNavMesh(*scene);
  }
  // The body is kinematic, so physics forces do not move it and distances stay as the test set
  // them. Also points the fixture's target at the new Health, so a second call would replace the
  // first.
  eng::GameObject* MakeTarget(Vec3 at) {
    eng::GameObject* g = scene->CreateGameObject("Hero");
    g->tag = "Player";
    g->transform().SetPosition(at);
    g->AddComponent<eng::Rigidbody>()->isKinematic = true;
    g->AddComponent<eng::CapsuleCollider>()->center = {0, 1, 0};
    eng::GameObject* center = scene->CreateGameObject("PellCenter", &g->transform());
    center->transform().SetLocalPosition({0, 1.2f, 0});
    target = g->AddComponent<character::Health>();
    // A pool this large keeps the hero alive through the long fights, so damage can be measured as
    // a drop from 1000.
    target->maxHealth = target->currentHealth = 1000;
    return g;
  }
  // Yaw is in degrees: 0 looks along +z and 180 along -z.
  eng::GameObject* Spawn(const char* templ, Vec3 at, float yaw) {
    return eng::Instantiate(eng::TemplateRef::Named(templ), at, eng::Quat::Euler(0, yaw, 0));
  }
  // Matches part of a task's name, and several tasks may be running at once. The enemy must carry
  // a BehaviorTree, as the pointer is used unchecked.
  bool Running(eng::GameObject* enemy, const std::string& task) {
    for (const std::string& t : enemy->GetComponent<behavior::BehaviorTree>()->RunningTasks())
      if (t.find(task) != std::string::npos) return true;
    return false;
  }
  // Height is dropped, so only the distance on the ground counts.
  float FlatDistance(eng::GameObject* a, eng::GameObject* b) {
    Vec3 d = a->transform().position() - b->transform().position();
    d.y = 0;
    return d.Length();
  }

  eng::Scene* scene = nullptr;
  eng::GameObject* wall = nullptr;
  character::Health* target = nullptr;
};

TEST_F(EnemyTest, ASoldierSeesApproachesAndShootsThenLosesTheTargetBehindAWall) {
  BuildYard();
  eng::GameObject* hero = MakeTarget({-20, 0, -10});
  eng::GameObject* soldier = Spawn("enemies/soldier", {-20, 0, 20}, 180);
  ASSERT_NE(soldier, nullptr);
  Step(10);
  EXPECT_EQ(soldier->GetComponent<character::Inventory>()->equipped(), "AssaultRifle");
  ASSERT_TRUE(soldier->GetComponent<behavior::BehaviorTree>()->loaded());
  ASSERT_TRUE(Running(soldier, "Hold distance"));  // 30 units ahead: seen, and too far to shoot well
  EXPECT_FLOAT_EQ(target->HealthAmount(), 1000) << "no shot before the reaction time";

  // Steps are frames at 60 a second, so this is five seconds to close in from 30 units.
  Step(60 * 5);
  EXPECT_LT(FlatDistance(soldier, hero), 17.0f) << "closed in to shooting distance";
  EXPECT_GT(FlatDistance(soldier, hero), 5.0f);
  float afterApproach = target->HealthAmount();
  EXPECT_LT(afterApproach, 1000) << "it shot the target";
  Step(60 * 3);
  EXPECT_LT(target->HealthAmount(), afterApproach - 8) << "and keeps shooting";
  // The bound is 1000 - 864 = 136, so the target must have lost less than 864 by now.
  EXPECT_GT(target->HealthAmount(), 1000 - 3 * 9 * 4 * 8) << "not every bullet lands";

  // The wall comes between them: the soldier south of it, the target north.
  soldier->GetComponent<eng::NavMeshAgent>()->Warp({8, 0, 4});
  // Both stand at x = 8, the middle of the wall, so the straight line between them from z = 4 to z
  // = 16 crosses it.
  hero->transform().SetPosition({8, 0, 16});
  Step(60);
  // Sampled only after a second behind the wall, so shots from the moment of the switch do not
  // count against the check below.
  float hidden = target->HealthAmount();
  Step(60);
  EXPECT_FLOAT_EQ(target->HealthAmount(), hidden) << "no shots through the wall";
  EXPECT_FALSE(Running(soldier, "Shoot"));

  hero->SetActive(false);  // gone: the soldier searches where it last saw it, then gives up
  // Three seconds in, it must still be searching. Either task will do, since it may or may not
  // have reached the last seen spot.
  Step(60 * 3);
  EXPECT_TRUE(Running(soldier, "Chase") || Running(soldier, "Look around"));
  Step(60 * 12);
  EXPECT_TRUE(Running(soldier, "Wander") || Running(soldier, "Idle")) << "gave up and patrols";
}

TEST_F(EnemyTest, AnEnemyThatDiesStopsDropsABonusAndIsClearedAway) {
  BuildYard();
  MakeTarget({-20, 0, -25});
  eng::GameObject* sniper = Spawn("enemies/sniper", {-20, 0, 25}, 180);
  Step(5);
  sniper->GetComponent<character::Health>()->Damage(1000);
  Step(2);
  EXPECT_TRUE(sniper->GetComponent<behavior::Enemy>()->dead());
  EXPECT_FALSE(sniper->GetComponent<behavior::BehaviorTree>()->enabled());
  EXPECT_FALSE(sniper->GetComponent<eng::NavMeshAgent>()->enabled());
  int bonuses = 0;
  // rfind with position 0 is a starts-with test, and each match adds 1. Only root objects are
  // counted.
  for (eng::GameObject* g : scene->RootObjects()) bonuses += g->name.rfind("Bonus", 0) == 0;
  EXPECT_EQ(bonuses, 1);
  // Bullets pass through the body now.
  eng::RaycastHit hit;
  // The ray runs from z = 20 to z = 30 at height 1, through the spot where the sniper was spawned.
  // Hitting something else is fine, and the collider is read only when there was a hit.
  EXPECT_FALSE(eng::Physics::RaycastPast(nullptr, {-20, 1, 20}, {0, 0, 1}, hit, 10) && hit.collider->IsPartOf(sniper));
  Step(60 * 9);
  // Looked up by name because the sniper pointer may no longer be valid once the body is cleared
  // away.
  EXPECT_EQ(scene->Find("Sniper"), nullptr);
}

TEST_F(EnemyTest, TheHerosRifleShootsAnEnemyDown) {
  BuildYard();
  eng::GameObject* hero = MakeTarget({-20, 0, -25});
  eng::GameObject* rifle = scene->CreateGameObject("AssaultRifle", &hero->transform());
  rifle->transform().SetLocalPosition({0.3f, 1.4f, 0.3f});
  rifle->AddComponent<character::ItemObject>()->itemType = "AssaultRifle";
  auto* gun = rifle->AddComponent<character::HitscanWeapon>();
  auto* inv = hero->AddComponent<character::Inventory>();
  // The order matters: the rifle must be owned before it is equipped, and the bullets must be
  // there before the reload.
  inv->Pickup("AssaultRifle", 1);
  inv->Pickup("RifleBullets", 200);
  inv->Equip("AssaultRifle");
  inv->Reload();
  eng::GameObject* shotgunner = Spawn("enemies/shotgunner", {-20, 0, -5}, 180);
  Step(2);
  int frames = 0;
  // The cap of 1200 frames ends the loop if the enemy never dies. The check afterwards is stricter
  // and wants it dead within 480.
  while (!shotgunner->GetComponent<behavior::Enemy>()->dead() && frames < 60 * 20) {
    // Worked out again each frame, because the shotgunner's tree is running and it may move.
    Vec3 from = hero->transform().position() + Vec3{0, 1.5f, 0};
    Vec3 chest = shotgunner->transform().position() + Vec3{0, 1.2f, 0};
    gun->Fire(from, chest - from, *hero);
    Step();
    ++frames;
  }
  EXPECT_TRUE(shotgunner->GetComponent<behavior::Enemy>()->dead()) << "130 health points of rifle bullets";
  EXPECT_LT(frames, 60 * 8);
  // Accepts a running transition as well, since the blend into the death state may not have
  // finished.
  EXPECT_EQ(shotgunner->GetComponent<eng::Animator>()->GetCurrentAnimatorStateInfo(0).name == "Dead" ||
                shotgunner->GetComponent<eng::Animator>()->IsInTransition(0),
            true);
}

TEST_F(EnemyTest, ASoldierShotFromBehindTurnsRoundAndFightsBack) {
  BuildYard();
  eng::GameObject* hero = MakeTarget({-20, 0, -12});
  eng::GameObject* soldier = Spawn("enemies/soldier", {-20, 0, 0}, 0);  // looking away, +z
  Step(60);
  EXPECT_FALSE(Running(soldier, "Shoot")) << "the target is behind it";
  // The hit is placed at the soldier's own position with no force, so the last argument, the hero,
  // is what tells it who shot.
  soldier->GetComponent<character::Health>()->Damage(10, soldier->transform().position(), Vec3::Zero(), hero);
  Step(60 * 4);
  EXPECT_TRUE(Running(soldier, "Shoot"));
  EXPECT_LT(target->HealthAmount(), 1000);
}

TEST_F(EnemyTest, EveryEnemyTemplateLoadsItsTreeAndWeapon) {
  BuildYard();
  MakeTarget({0, 0, -20});
  for (const char* t : {"enemies/soldier", "enemies/shotgunner", "enemies/sniper", "enemies/rocketeer"}) {
    SCOPED_TRACE(t);
    eng::GameObject* e = Spawn(t, {-15, 0, 20}, 180);
    // A failed assertion leaves the whole test, so the remaining templates would not be tried; the
    // trace above names the one that failed.
    ASSERT_NE(e, nullptr);
    Step(2);
    EXPECT_EQ(e->tag, "Enemy");
    EXPECT_TRUE(e->GetComponent<behavior::BehaviorTree>()->loaded());
    auto* inv = e->GetComponent<character::Inventory>();
    eng::GameObject* item = inv->ItemObjectOf(inv->equipped());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->activeInHierarchy());
    EXPECT_NE(item->GetComponent<character::Weapon>(), nullptr);
    EXPECT_TRUE(e->GetComponent<eng::NavMeshAgent>()->isOnNavMesh());
  }
  // Checked once after the loop, so it covers the loading of all four templates.
  EXPECT_FALSE(eng::Log::Contains("error")) << "no load errors";
}

}  // namespace
