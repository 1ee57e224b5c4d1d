// Weapons in a physics world: hit-scan shots that damage through Health (and never the
// wielder), shotgun pellets, the sniper's long reach, melee, rockets whose blast damages and
// pushes in its radius, and ammunition with reloads through the wielder's inventory.
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/Explosion.h"
#include "packages/character/Health.h"
#include "packages/character/HitscanWeapon.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemObject.h"
#include "packages/character/MeleeWeapon.h"
#include "packages/character/ProjectileWeapon.h"
#include "packages/character/Rocket.h"
#include "support/GameContentFixture.h"

namespace {

class WeaponTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    scene = &NewScene();
  }
  // A character at the origin facing +z with a capsule body, carrying `weapon` (with its
  // ammunition) in hand on an item object of kind W.
  template <class W>
  W* MakeWielder(const char* weapon, const char* ammo = nullptr, int rounds = 0) {
    wielder = scene->CreateGameObject("Wielder");
    auto* body = wielder->AddComponent<eng::CapsuleCollider>();
    body->center = {0, 1, 0};
    wielder->AddComponent<eng::AudioSource>()->playOnAwake = false;
    eng::GameObject* item = scene->CreateGameObject(weapon, &wielder->transform());
    item->transform().SetLocalPosition({0.3f, 1.4f, 0});  // in the right hand
    item->AddComponent<character::ItemObject>()->itemType = weapon;
    W* w = item->AddComponent<W>();
    w->itemType = weapon;
    inventory = wielder->AddComponent<character::Inventory>();
    inventory->Pickup(weapon, 1);
    if (ammo) inventory->Pickup(ammo, rounds);
    inventory->Equip(weapon);
    inventory->Reload();
    return w;
  }
  // A box target with a Health, `z` units ahead at chest height.
  character::Health* MakeTarget(const char* name, eng::Vec3 position, eng::Vec3 size = {1, 2, 1}) {
    eng::GameObject* g = scene->CreateGameObject(name);
    g->transform().SetPosition(position);
    g->AddComponent<eng::BoxCollider>()->size = size;
    return g->AddComponent<character::Health>();
  }
  eng::Vec3 Eye() const { return {0, 1.5f, 0}; }
  int CountNamed(const char* name) {
    int n = 0;
    for (eng::GameObject* g : scene->RootObjects()) n += g->name == name;
    return n;
  }

  eng::Scene* scene = nullptr;
  eng::GameObject* wielder = nullptr;
  character::Inventory* inventory = nullptr;
};

TEST_F(WeaponTest, HitScanShotsDamageThroughPhysicsAndNeverTheWielder) {
  auto* pistol = MakeWielder<character::HitscanWeapon>("Pistol", "PistolBullets", 24);
  auto* selfHealth = wielder->AddComponent<character::Health>();
  character::Health* target = MakeTarget("Target", {0, 1.5f, 10});
  // A child collider of the target (an arm) passes the hit to the Health above it.
  eng::GameObject* arm = scene->CreateGameObject("Arm", &target->gameObject().transform());
  arm->transform().SetLocalPosition({1.5f, 0, 0});
  arm->AddComponent<eng::BoxCollider>()->size = {1, 1, 1};
  Step();

  // Fired from inside the wielder's own capsule: the ray goes through it.
  ASSERT_TRUE(pistol->Fire(Eye(), {0, 0, 1}, *wielder));
  EXPECT_FLOAT_EQ(target->HealthAmount(), 100 - 6);
  EXPECT_FLOAT_EQ(selfHealth->HealthAmount(), 100);
  ASSERT_EQ(pistol->lastImpacts().size(), 1u);
  EXPECT_NEAR(pistol->lastImpacts()[0].z, 9.5f, 0.05f);  // the near face of the box
  EXPECT_FALSE(pistol->Fire(Eye(), {0, 0, 1}, *wielder)) << "the fire rate allows 3 shots a second";

  Step(25);
  ASSERT_TRUE(pistol->Fire(Eye(), eng::Vec3{1.5f, 0, 10}.Normalized(), *wielder));
  EXPECT_FLOAT_EQ(target->HealthAmount(), 100 - 12);

  // A miss into a wall leaves a bullet hole and damages nothing.
  eng::GameObject* wall = scene->CreateGameObject("Wall");
  wall->transform().SetPosition({-10, 1.5f, 0});
  wall->AddComponent<eng::BoxCollider>()->size = {1, 4, 4};
  Step(25);
  ASSERT_TRUE(pistol->Fire(Eye(), {-1, 0, 0}, *wielder));
  EXPECT_EQ(CountNamed("BulletHole"), 1);
  EXPECT_EQ(CountNamed("Tracer"), 1) << "earlier tracers have faded out";
  EXPECT_FLOAT_EQ(target->HealthAmount(), 88);
  EXPECT_GE(wielder->GetComponent<eng::AudioSource>()->oneShotCount(), 1u);
}

TEST_F(WeaponTest, ShotgunPelletsEachHitAndTheSniperReachesFarther) {
  auto* shotgun = MakeWielder<character::HitscanWeapon>("Shotgun", "ShotgunShells", 12);
  character::Health* near = MakeTarget("Near", {0, 1.5f, 6}, {4, 4, 1});
  Step();
  ASSERT_TRUE(shotgun->Fire(Eye(), {0, 0, 1}, *wielder));
  ASSERT_EQ(shotgun->lastImpacts().size(), 8u);
  // Eight pellets of 3 inside a 7 degree cone: all land on a 4 x 4 wall 6 units away.
  EXPECT_FLOAT_EQ(near->HealthAmount(), 100 - 8 * 3);
  bool spread = false;
  for (const eng::Vec3& p : shotgun->lastImpacts()) spread = spread || std::fabs(p.x) > 0.05f;
  EXPECT_TRUE(spread);

  // Range: a target 120 units away is out of the shotgun's 25 but inside the sniper's 250.
  near->gameObject().SetActive(false);
  character::Health* far = MakeTarget("Far", {0, 1.5f, 120});
  Step(60);
  ASSERT_TRUE(shotgun->Fire(Eye(), {0, 0, 1}, *wielder));
  EXPECT_FLOAT_EQ(far->HealthAmount(), 100);

  eng::GameObject* rifle = scene->CreateGameObject("SniperRifle", &wielder->transform());
  rifle->AddComponent<character::ItemObject>()->itemType = "SniperRifle";
  auto* sniper = rifle->AddComponent<character::HitscanWeapon>();
  sniper->itemType = "SniperRifle";
  inventory->Pickup("SniperRifle", 1);
  inventory->Pickup("SniperBullets", 10);
  ASSERT_TRUE(inventory->Equip("SniperRifle"));
  inventory->Reload();
  EXPECT_FALSE(shotgun->Fire(Eye(), {0, 0, 1}, *wielder)) << "a weapon not in hand does not fire";
  ASSERT_TRUE(sniper->Fire(Eye(), {0, 0, 1}, *wielder));
  EXPECT_FLOAT_EQ(far->HealthAmount(), 70);
  EXPECT_FLOAT_EQ(sniper->Range(), 250);
}

TEST_F(WeaponTest, MagazinesEmptyAndReloadThroughTheInventory) {
  auto* pistol = MakeWielder<character::HitscanWeapon>("Pistol", "PistolBullets", 14);  // 12 loaded, 2 spare
  MakeTarget("Target", {0, 1.5f, 10});
  Step();
  int shots = 0;
  for (int frame = 0; frame < 60 * 6; ++frame) {  // trigger held for 6 s at 3 shots a second
    shots += pistol->Fire(Eye(), {0, 0, 1}, *wielder);
    Step();
  }
  // 12 from the magazine, a 1.2 s reload of the last 2 spare rounds, then dry.
  EXPECT_EQ(shots, 14);
  EXPECT_EQ(inventory->EquippedLoadedAmmo(), 0);
  EXPECT_EQ(inventory->EquippedSpareAmmo(), 0);
  EXPECT_EQ(pistol->lastResult(), character::WeaponFireControl::Result::Empty);

  inventory->Pickup("PistolBullets", 30);  // an empty gun loads picked-up rounds at once
  EXPECT_EQ(inventory->EquippedLoadedAmmo(), 12);
  EXPECT_TRUE(pistol->Fire(Eye(), {0, 0, 1}, *wielder));
  EXPECT_TRUE(pistol->Reload(*wielder));
  EXPECT_FALSE(pistol->Fire(Eye(), {0, 0, 1}, *wielder)) << "reloading";
  Step(80);
  EXPECT_EQ(inventory->EquippedLoadedAmmo(), 12);
}

TEST_F(WeaponTest, BareHandsPunchWhatIsInReachOnly) {
  auto* fist = MakeWielder<character::MeleeWeapon>("Fist");
  character::Health* close = MakeTarget("Close", {0, 1, 1.0f}, {0.6f, 2, 0.6f});
  character::Health* away = MakeTarget("Away", {0, 1, 4}, {0.6f, 2, 0.6f});
  auto* self = wielder->AddComponent<character::Health>();
  Step();
  ASSERT_TRUE(fist->Fire({0, 1.2f, 0}, {0, 0, 1}, *wielder));
  EXPECT_FLOAT_EQ(close->HealthAmount(), 92);
  EXPECT_FLOAT_EQ(away->HealthAmount(), 100);
  EXPECT_FLOAT_EQ(self->HealthAmount(), 100);
}

TEST_F(WeaponTest, RocketExplosionDamagesWithFalloffAndPushesBodiesInItsRadius) {
  auto* launcher = MakeWielder<character::ProjectileWeapon>("RocketLauncher", "Rockets", 3);
  auto* self = wielder->AddComponent<character::Health>();
  eng::GameObject* wall = scene->CreateGameObject("Wall");
  wall->transform().SetPosition({0, 1, 20});
  wall->AddComponent<eng::BoxCollider>()->size = {10, 4, 1};
  character::Health* close = MakeTarget("Close", {0, 1, 18.5f}, {1, 2, 1});
  character::Health* edge = MakeTarget("Edge", {4, 1, 17}, {1, 2, 1});
  character::Health* outside = MakeTarget("Outside", {-6, 1, 10}, {1, 2, 1});
  eng::GameObject* ground = scene->CreateGameObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<eng::BoxCollider>()->size = {100, 1, 100};
  eng::GameObject* crate = scene->CreateGameObject("Crate");
  crate->transform().SetPosition({-2.5f, 0.5f, 18});
  crate->AddComponent<eng::BoxCollider>();
  auto* crateBody = crate->AddComponent<eng::Rigidbody>();
  crateBody->mass = 20;
  Step(30);  // the crate settles on the ground

  // Aimed past the close target at the wall; the rocket flies over it (the close box is 2 high,
  // the shot is at 3).
  ASSERT_TRUE(launcher->Fire({0, 3.0f, 0}, {0, 0, 1}, *wielder));
  EXPECT_FALSE(launcher->Fire({0, 3.0f, 0}, {0, 0, 1}, *wielder)) << "one rocket per magazine";
  character::Rocket* rocket = nullptr;
  for (eng::GameObject* g : scene->RootObjects())
    if (auto* r = g->GetComponent<character::Rocket>()) rocket = r;
  ASSERT_NE(rocket, nullptr);
  EXPECT_FLOAT_EQ(close->HealthAmount(), 100) << "the rocket is still in the air";
  Step(40);  // 20 units at 45 per second
  EXPECT_LT(close->HealthAmount(), 100 - 20);
  EXPECT_LT(close->HealthAmount(), edge->HealthAmount()) << "damage falls off with distance";
  EXPECT_LT(edge->HealthAmount(), 100);
  EXPECT_FLOAT_EQ(outside->HealthAmount(), 100);
  EXPECT_FLOAT_EQ(self->HealthAmount(), 100);
  EXPECT_LT(crateBody->velocity().x, -0.5f) << "pushed away from the blast";
  EXPECT_EQ(CountNamed("Explosion"), 1);
}

TEST_F(WeaponTest, AnExplosionHitsEachHealthOnceWhateverItsColliderCount) {
  character::Health* car = MakeTarget("Car", {0, 0.5f, 2}, {2, 1, 4});
  eng::GameObject* cabin = scene->CreateGameObject("Cabin", &car->gameObject().transform());
  cabin->transform().SetLocalPosition({0, 1, 0});
  cabin->AddComponent<eng::BoxCollider>()->size = {2, 1, 2};
  Step();
  auto hit = character::Explosion({0, 0.5f, -1}, 6, 40, 1000, 0, nullptr);
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_LT(car->HealthAmount(), 100);
  EXPECT_GT(car->HealthAmount(), 60);
}

TEST_F(WeaponTest, AWeaponThatCannotFireSaysWhyOnce) {
  auto* pistol = MakeWielder<character::HitscanWeapon>("Pistol", "PistolBullets", 24);
  pistol->itemType = "Pistle";
  Step();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(pistol->Fire(Eye(), {0, 0, 1}, *wielder));
  EXPECT_EQ(eng::Log::Count("unknown item type 'Pistle'"), 1u);
  EXPECT_TRUE(eng::Log::Contains("Wielder/Pistol"));
}

}  // namespace
