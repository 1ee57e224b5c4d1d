// The hero from its shipped template on small test grounds: walking, slopes, jumping, gravity,
// pushes and knock-downs, always-aim, the orbit camera against a wall, the parts that the
// game switches off one by one, and the touch controls.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiRect.h"
#include "packages/behavior/BehaviorTree.h"
#include "packages/character/AnimatorMonitor.h"
#include "packages/character/CharacterIK.h"
#include "packages/character/CharacterLocomotion.h"
#include "packages/character/Footsteps.h"
#include "packages/character/Health.h"
#include "packages/character/HeroView.h"
#include "packages/character/Inventory.h"
#include "packages/character/InventoryHandler.h"
#include "packages/character/ItemHandler.h"
#include "packages/character/LocomotionHandler.h"
#include "packages/character/OrbitCamera.h"
#include "packages/character/PlayerInput.h"
#include "packages/character/TouchControlSupport.h"
#include "packages/character/Weapon.h"
#include "support/GameContentFixture.h"

namespace {

using eng::Key;
using eng::Vec3;

// A weapon that only counts how often its trigger was pulled and where it was aimed.
class CountingWeapon : public character::Weapon {
 public:
  bool Fire(const Vec3& origin, const Vec3& direction, eng::GameObject&) override {
    ++fired;
    lastOrigin = origin;
    lastDirection = direction;
    return true;
  }
  float Range() const override { return 100; }
  int fired = 0;
  Vec3 lastOrigin, lastDirection;
};

class HeroTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    scene = &NewScene();
    Box("Ground", {0, -0.5f, 0}, {60, 1, 60});
  }
  void TearDown() override {
    eng::Input::Reset();
    GameContentTest::TearDown();
  }
  eng::GameObject* Box(const char* name, Vec3 pos, Vec3 scale, Vec3 euler = {}) {
    eng::GameObject* g = scene->CreateGameObject(name);
    g->transform().SetPosition(pos);
    g->transform().SetEulerAngles(euler);
    g->transform().SetLocalScale(scale);
    g->AddComponent<eng::BoxCollider>();
    return g;
  }
  eng::GameObject* Hero(Vec3 at = {0, 0.02f, 0}) {
    hero = eng::Instantiate(eng::TemplateRef::Named("characters/hero"), at, eng::Quat::Identity());
    loco = hero->GetComponent<character::CharacterLocomotion>();
    cam = hero->GetComponentInChildren<character::OrbitCamera>();
    Seconds(0.3f);  // settle on the ground
    return hero;
  }
  void Seconds(float s) { Step(static_cast<int>(std::lround(s * 60))); }
  void Hold(Key k, float seconds) {
    eng::Input::QueueKey(k, true);
    Seconds(seconds);
    eng::Input::QueueKey(k, false);
    Step();
  }
  Vec3 Pos() const { return hero->transform().position(); }
  float Yaw() const { return hero->transform().eulerAngles().y; }

  eng::Scene* scene = nullptr;
  eng::GameObject* hero = nullptr;
  character::CharacterLocomotion* loco = nullptr;
  character::OrbitCamera* cam = nullptr;
};

float AngleDiff(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

TEST_F(HeroTest, WalksRunsAndStopsWithoutSliding) {
  Hero();
  ASSERT_TRUE(loco->grounded());
  Vec3 start = Pos();
  eng::Input::QueueKey(Key::W, true);
  Seconds(1.0f);
  EXPECT_NEAR(loco->horizontalSpeed(), loco->walkSpeed, 0.1f);
  EXPECT_GT(Pos().z - start.z, 2.0f);  // reaches full speed in a fraction of a second
  EXPECT_NEAR(Pos().x, start.x, 0.05f);
  EXPECT_NEAR(Pos().y, start.y, 0.05f);  // no bobbing into or off the ground
  eng::Input::QueueKey(Key::LeftShift, true);
  Seconds(0.6f);
  EXPECT_NEAR(loco->horizontalSpeed(), loco->runSpeed, 0.15f);
  eng::Input::QueueKey(Key::LeftShift, false);
  eng::Input::QueueKey(Key::W, false);
  Seconds(0.25f);
  EXPECT_LT(loco->horizontalSpeed(), 0.05f);
  Vec3 stopped = Pos();
  Seconds(1.0f);
  EXPECT_LT(eng::Distance(stopped, Pos()), 0.01f);
  EXPECT_EQ(hero->GetComponent<eng::Animator>()->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

TEST_F(HeroTest, DrawnBodyAndCameraMoveSmoothlyBetweenPhysicsSteps) {
  Hero();
  eng::Input::QueueKey(Key::W, true);
  Seconds(1.0f);  // steady walking speed; frames (60/s) and physics steps (50/s) do not line up
  eng::Transform* hips = hero->transform().Find("Hips");
  ASSERT_NE(hips, nullptr);
  float perFrame = loco->walkSpeed / 60;
  float lastHips = hips->position().z, lastCam = cam->transform().position().z;
  for (int i = 0; i < 30; ++i) {
    Step();
    float h = hips->position().z, c = cam->transform().position().z;
    EXPECT_NEAR(h - lastHips, perFrame, perFrame * 0.15f) << "frame " << i;
    EXPECT_NEAR(c - lastCam, perFrame, perFrame * 0.15f) << "frame " << i;
    lastHips = h;
    lastCam = c;
  }
}

TEST_F(HeroTest, TurnsTowardsTheWayItMoves) {
  Hero();
  Hold(Key::D, 0.5f);  // camera looks along +z, so D walks towards +x
  EXPECT_LT(AngleDiff(Yaw(), 90), 2.0f);
  EXPECT_GT(Pos().x, 0.8f);
}

TEST_F(HeroTest, WalksUpASlopeAndStandsStillOnIt) {
  // A 20-degree ramp rising towards +z from z = 2.
  Box("Ramp", {0, 0.9f, 4.6f}, {4, 0.3f, 6}, {-20, 0, 0});
  Hero();
  eng::Input::QueueKey(Key::W, true);
  Seconds(2.2f);
  eng::Input::QueueKey(Key::W, false);
  Seconds(0.3f);
  ASSERT_TRUE(loco->grounded());
  EXPECT_GT(Pos().y, 0.8f);
  EXPECT_NEAR(loco->groundNormal().y, std::cos(20 * eng::kDeg2Rad), 0.02f);
  Vec3 standing = Pos();
  Seconds(2.0f);
  EXPECT_LT(eng::Distance(standing, Pos()), 0.02f);  // no creeping down the slope
}

TEST_F(HeroTest, WalksUpAKerbButNotUpAHighStep) {
  struct Case {
    float height;
    bool climbs;
  } cases[] = {{0.12f, true}, {0.25f, true}, {0.45f, false}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Box("Kerb", {x, c.height / 2, 4.0f}, {2, c.height, 4});  // from z = 2 to 6
    Hero({x, 0.02f, 0});
    Hold(Key::W, 1.6f);
    if (c.climbs) {
      EXPECT_NEAR(Pos().y, c.height, 0.03f);
      EXPECT_GT(Pos().z, 2.2f);
    } else {
      EXPECT_LT(Pos().y, 0.05f);
      EXPECT_LT(Pos().z, 2.0f);
    }
    x += 6;
  }
}

TEST_F(HeroTest, JumpsToItsHeightAndLands) {
  Hero();
  float ground = Pos().y;
  eng::Input::QueueKey(Key::J, true);
  Step();
  eng::Input::QueueKey(Key::J, false);
  float peak = ground;
  bool leftGround = false;
  for (int i = 0; i < 120; ++i) {
    Step();
    peak = std::max(peak, Pos().y);
    leftGround = leftGround || !loco->grounded();
  }
  EXPECT_TRUE(leftGround);
  EXPECT_NEAR(peak - ground, loco->jumpHeight, 0.12f);
  EXPECT_TRUE(loco->grounded());
  EXPECT_NEAR(Pos().y, ground, 0.03f);
  EXPECT_EQ(loco->jumps(), 1);
  // A second press in the air does not jump again.
  eng::Input::QueueKey(Key::J, true);
  Step();
  eng::Input::QueueKey(Key::J, false);
  Seconds(0.15f);
  eng::Input::QueueKey(Key::J, true);
  Step();
  eng::Input::QueueKey(Key::J, false);
  Seconds(1.5f);
  EXPECT_EQ(loco->jumps(), 2);
}

TEST_F(HeroTest, FallsUnderGravityAndLands) {
  Hero({0, 6, 0});  // settles for 0.3 s while falling
  EXPECT_FALSE(loco->grounded());
  EXPECT_LT(loco->velocity().y, -2.0f);
  Seconds(1.5f);
  EXPECT_TRUE(loco->grounded());
  EXPECT_NEAR(Pos().y, 0, 0.05f);
}

TEST_F(HeroTest, ExplosionPushesTheHeroAway) {
  Hero();
  auto* health = hero->GetComponent<character::Health>();
  health->Damage(10, Pos() + Vec3{0, 1, -1}, Vec3{0, 150, 600});  // 75 kg: 8 m/s forward, 2 up
  Step();
  EXPECT_GT(loco->velocity().z, 5.0f);
  Seconds(1.5f);
  EXPECT_GT(Pos().z, 2.0f);
  EXPECT_TRUE(loco->grounded());
  EXPECT_LT(loco->horizontalSpeed(), 0.1f);  // and comes to rest again
}

TEST_F(HeroTest, KnockedDownHeroLiesThenGetsUpIfAlive) {
  Hero();
  auto* health = hero->GetComponent<character::Health>();
  auto* anim = hero->GetComponent<eng::Animator>();
  health->Takedown(20, Pos(), Vec3{0, 200, -300});
  Seconds(1.0f);
  EXPECT_EQ(loco->state(), character::LocomotionState::KnockedDown);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Lie");
  Vec3 lying = Pos();
  Hold(Key::W, 0.5f);  // no walking while down
  EXPECT_LT(eng::Distance(lying, Pos()), 0.3f);
  Seconds(loco->lieTime + loco->getUpTime + 0.3f);
  EXPECT_EQ(loco->state(), character::LocomotionState::Moving);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Idle");
  Vec3 up = Pos();
  Hold(Key::W, 0.5f);
  EXPECT_GT(Pos().z - up.z, 0.6f);

  // Killed while lying: stays down, dead.
  health->Takedown(20, Pos(), Vec3{});
  Seconds(0.2f);
  health->InstantDeath();
  Seconds(loco->lieTime + loco->getUpTime + 0.5f);
  EXPECT_EQ(loco->state(), character::LocomotionState::Dead);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Dead");
}

TEST_F(HeroTest, AlwaysAimFacesTheCameraWhateverTheWayItMoves) {
  Hero();
  loco->alwaysAim = true;
  cam->yaw = 90;
  Hold(Key::S, 0.8f);  // walks backwards, away from where the camera looks
  EXPECT_LT(AngleDiff(Yaw(), 90), 2.0f);
  EXPECT_LT(Pos().x, -0.8f);
  EXPECT_GT(hero->GetComponent<character::CharacterIK>()->weight(), 0.99f);  // arms up along the aim
  loco->alwaysAim = false;
  Hold(Key::S, 0.8f);
  EXPECT_LT(AngleDiff(Yaw(), 270), 2.0f);
}

TEST_F(HeroTest, CameraKeepsOutOfAWallBehindTheHero) {
  Hero();
  Seconds(0.5f);
  EXPECT_NEAR(cam->currentDistance(), cam->distance, 0.01f);
  Box("Wall", {0, 2, -1.5f}, {10, 4, 0.4f});  // 1.5 m behind the hero's back
  Seconds(0.2f);
  EXPECT_LT(cam->currentDistance(), 1.5f);
  EXPECT_GT(cam->transform().position().z, -1.3f);  // on the hero's side of the wall
  EXPECT_TRUE(hero->GetComponent("SkinnedMeshRenderer")->enabled());
  // Pressed right against the hero, the camera stops drawing his body rather than his insides.
  Box("NearWall", {0, 2, -0.75f}, {10, 4, 0.3f});
  Seconds(0.2f);
  EXPECT_LT(cam->currentDistance(), cam->hideTargetCloserThan);
  EXPECT_FALSE(hero->GetComponent("SkinnedMeshRenderer")->enabled());
  // Turning the view so the walls are behind the camera's back lets it ease back out.
  cam->yaw = 180;
  Seconds(2.0f);
  EXPECT_GT(cam->currentDistance(), cam->distance - 0.1f);
  EXPECT_TRUE(hero->GetComponent("SkinnedMeshRenderer")->enabled());
}

// Places where the camera's wanted spot is taken by something solid: wherever the view turns, the
// camera stands in the open and sees the hero's head with nothing in between.
struct CameraPlace {
  const char* name;
  void (*build)(eng::Scene& s);
  float yaw;  // the view's heading; the hero faces +z
};

eng::GameObject* Solid(eng::Scene& s, const char* name, Vec3 pos, Vec3 size, Vec3 euler = {}) {
  eng::GameObject* g = s.CreateGameObject(name);
  g->transform().SetPosition(pos);
  g->transform().SetEulerAngles(euler);
  g->AddComponent<eng::BoxCollider>()->size = size;
  return g;
}

class CameraPlaceTest : public HeroTest, public ::testing::WithParamInterface<CameraPlace> {};

TEST_P(CameraPlaceTest, TheCameraStandsInTheOpenAndSeesTheHero) {
  const CameraPlace& c = GetParam();
  Hero();
  c.build(*scene);
  cam->yaw = c.yaw;
  for (int i = 0; i < 30; ++i) {
    cam->Look({3.0f, 0});  // the view swings round past the obstacle
    Step();
    Vec3 eye = cam->transform().position();
    for (eng::Collider* other : eng::Physics::OverlapSphere(eye, 0.05f, eng::kDefaultRaycastLayers,
                                                          eng::QueryTriggerInteraction::Ignore))
      ASSERT_TRUE(other->IsPartOf(hero)) << "frame " << i << ": the camera stands inside " << other->gameObject().name;
    Vec3 head = Pos() + Vec3{0, 1.6f, 0};
    eng::RaycastHit hit;
    if (eng::Physics::RaycastPast(hero, eye, (head - eye).Normalized(), hit, Distance(eye, head)))
      ADD_FAILURE() << "frame " << i << ": " << hit.collider->gameObject().name << " hides the hero";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CameraPlaceTest,
    ::testing::Values(
        CameraPlace{"wall_at_his_back", [](eng::Scene& s) { Solid(s, "Wall", {0, 2, -1.2f}, {12, 4, 0.4f}); }, 0},
        CameraPlace{"corner", [](eng::Scene& s) {
                      Solid(s, "WallA", {0, 2, -1.0f}, {6, 4, 0.3f});
                      Solid(s, "WallB", {1.0f, 2, 0}, {0.3f, 4, 6});
                    }, 40},
        CameraPlace{"car_behind_him", [](eng::Scene& s) { Solid(s, "Car", {0.3f, 0.75f, -2.6f}, {1.8f, 1.5f, 4.4f}, {0, 90, 0}); }, 0},
        CameraPlace{"post_behind_him", [](eng::Scene& s) { Solid(s, "Post", {0.45f, 2.5f, -2.2f}, {0.25f, 5, 0.25f}); }, 0},
        CameraPlace{"low_ceiling", [](eng::Scene& s) { Solid(s, "Arch", {0, 2.6f, -2.5f}, {8, 0.3f, 4}); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// What a part of the hero is there for, as a player sees it.
enum class Job {
  Walk,               // the hero walks off when W is held
  Fire,               // the fire button pulls the trigger of the weapon in hand
  SwitchWeapon,       // Tab puts another weapon (or none) in hand
  Footstep,           // walking sounds footsteps
  FeedAnimatorSpeed,  // the animator is told how fast the hero moves
  RaiseArmsToAim,     // always-aim raises the arms along the aim
};

struct PartCase {
  const char* part;  // the component's class name on the hero
  Job job;
};
void PrintTo(const PartCase& c, std::ostream* os) { *os << c.part; }

// Each part of the hero, and the job that stops when the game switches that part off.
const PartCase kParts[] = {
    {"PlayerInput", Job::Walk},               // keys no longer reach the body
    {"CharacterLocomotion", Job::Walk},       // the body no longer moves
    {"LocomotionHandler", Job::Walk},         // the move commands no longer reach the body
    {"ItemHandler", Job::Fire},               // the fire command no longer reaches the weapon
    {"InventoryHandler", Job::SwitchWeapon},  // the switch command no longer reaches the inventory
    {"Footsteps", Job::Footstep},
    {"AnimatorMonitor", Job::FeedAnimatorSpeed},
    {"CharacterIK", Job::RaiseArmsToAim},
};

// The hero with a pistol in hand whose shots are counted instead of fired.
class HeroPartTest : public HeroTest, public ::testing::WithParamInterface<PartCase> {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    Hero();
    inventory = hero->GetComponent<character::Inventory>();
    ASSERT_EQ(inventory->Pickup("Pistol", 1), 1);
    inventory->Pickup("PistolBullets", 20);
    ASSERT_TRUE(inventory->Equip("Pistol"));
    eng::GameObject* pistol = inventory->ItemObjectOf("Pistol");
    for (character::Weapon* real : pistol->GetComponents<character::Weapon>()) eng::DestroyImmediate(real);
    weapon = pistol->AddComponent<CountingWeapon>();
  }

  // Tries the job the way a player would and tells whether it got done; leaves the hero
  // standing, unarmed or with the pistol, ready to try again.
  bool DoesItsJob(Job job) {
    switch (job) {
      case Job::Walk: {
        Vec3 before = Pos();
        Hold(Key::W, 0.5f);
        return eng::Distance(before, Pos()) > 0.5f;
      }
      case Job::Fire: {
        int before = weapon->fired;
        eng::Input::QueueKey(Key::Mouse0, true);
        Step(2);
        eng::Input::QueueKey(Key::Mouse0, false);
        Step();
        return weapon->fired > before;
      }
      case Job::SwitchWeapon: {
        inventory->Equip("Pistol");
        eng::Input::QueueKey(Key::Tab, true);
        Step();
        eng::Input::QueueKey(Key::Tab, false);
        Step();
        return inventory->equipped() != "Pistol";
      }
      case Job::Footstep: {
        auto* footsteps = hero->GetComponent<character::Footsteps>();
        int before = footsteps->steps();
        Hold(Key::W, 0.5f);
        return footsteps->steps() > before;
      }
      case Job::FeedAnimatorSpeed: {
        auto* anim = hero->GetComponent<eng::Animator>();
        anim->SetFloat("Speed", 0);
        eng::Input::QueueKey(Key::W, true);
        Step(20);
        bool fed = anim->GetFloat("Speed") > 1;
        eng::Input::QueueKey(Key::W, false);
        Seconds(0.3f);
        return fed;
      }
      case Job::RaiseArmsToAim: {
        loco->alwaysAim = true;
        Seconds(0.3f);
        bool raised = hero->GetComponent<character::CharacterIK>()->weight() > 0.5f;
        loco->alwaysAim = false;
        Seconds(0.3f);
        return raised;
      }
    }
    return false;
  }

  character::Inventory* inventory = nullptr;
  CountingWeapon* weapon = nullptr;
};

TEST_P(HeroPartTest, SwitchedOffStopsItsJob) {
  eng::Component* part = hero->GetComponent(GetParam().part);
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(DoesItsJob(GetParam().job)) << "switched on, it does its job";
  part->SetEnabled(false);
  EXPECT_FALSE(DoesItsJob(GetParam().job)) << "switched off, it does nothing";
}

INSTANTIATE_TEST_SUITE_P(EachPart, HeroPartTest, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<PartCase>& info) { return std::string(info.param.part); });

TEST_F(HeroTest, FireAimsFromTheWeaponAtWhatTheScreenCentreShows) {
  Box("Target", {0, 1.5f, 10}, {3, 3, 0.5f});
  Hero();
  auto* inventory = hero->GetComponent<character::Inventory>();
  inventory->Pickup("Pistol", 1);
  inventory->Equip("Pistol");
  eng::GameObject* pistol = inventory->ItemObjectOf("Pistol");
  for (character::Weapon* real : pistol->GetComponents<character::Weapon>())
    eng::DestroyImmediate(real);  // counted instead
  auto* weapon = pistol->AddComponent<CountingWeapon>();
  cam->pitch = 0;
  Step();
  hero->GetComponent<character::ItemHandler>()->FireOnce();
  ASSERT_EQ(weapon->fired, 1);
  // The line from the muzzle along the direction meets the point the camera's centre ray hits.
  Vec3 camPos = cam->aimOrigin(), camDir = cam->aimDirection();
  float t = (9.75f - camPos.z) / camDir.z;
  Vec3 aimPoint = camPos + camDir * t;
  float s = (9.75f - weapon->lastOrigin.z) / weapon->lastDirection.z;
  Vec3 shotPoint = weapon->lastOrigin + weapon->lastDirection * s;
  EXPECT_LT(eng::Distance(aimPoint, shotPoint), 0.05f);
  Seconds(0.3f);
  EXPECT_TRUE(loco->aiming());  // the hero turns to the aim after a shot
}

class HeroTouchTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    Hero();
    controls = eng::Instantiate(eng::TemplateRef::Named("ui/controls"));
    Step();
  }
  eng::Vec2 Centre(const char* path) {
    eng::GameObject* g = scene->Find(std::string("HeroControls/") + path);
    if (!g) g = controls->transform().Find(path) ? &controls->transform().Find(path)->gameObject() : nullptr;
    auto r = character::TouchControlRect(*g);
    return r ? r->center() : eng::Vec2{};
  }
  void Touch(int id, eng::PointerPhase phase, eng::Vec2 p) { eng::Input::QueuePointer({id, phase, p}); }
  eng::GameObject* controls = nullptr;
};

TEST_F(HeroTouchTest, StickMovesTheHeroAndLettingGoStopsIt) {
  eng::Vec2 c = Centre("MoveStick");
  Touch(1, eng::PointerPhase::Down, c);
  Step();
  Touch(1, eng::PointerPhase::Move, c + eng::Vec2{0, -60});  // pushed up (window y grows down)
  Seconds(1.0f);
  EXPECT_GT(Pos().z, 1.5f);
  EXPECT_NEAR(Pos().x, 0, 0.1f);
  Touch(1, eng::PointerPhase::Up, c + eng::Vec2{0, -60});
  Seconds(0.3f);
  EXPECT_LT(loco->horizontalSpeed(), 0.05f);
}

TEST_F(HeroTouchTest, LookAreaTurnsTheCameraButNotThroughAButton) {
  float yaw = cam->yaw;
  eng::Vec2 p{900, 200};
  Touch(2, eng::PointerPhase::Down, p);
  Step();
  Touch(2, eng::PointerPhase::Move, p + eng::Vec2{100, 0});
  Step();
  Touch(2, eng::PointerPhase::Up, p + eng::Vec2{100, 0});
  Step();
  EXPECT_NEAR(cam->yaw - yaw, 25, 0.5f);  // 0.25 degrees a pixel

  yaw = cam->yaw;
  eng::Vec2 fire = Centre("FireButton");
  Touch(3, eng::PointerPhase::Down, fire);
  Step();
  Touch(3, eng::PointerPhase::Move, fire + eng::Vec2{-60, 0});
  Step();
  EXPECT_EQ(cam->yaw, yaw);
  EXPECT_TRUE(hero->GetComponent<character::ItemHandler>()->triggerPulls() > 0);
  Touch(3, eng::PointerPhase::Up, fire);
  Step();
}

TEST_F(HeroTouchTest, JumpButtonJumpsOnce) {
  eng::Vec2 jump = Centre("JumpButton");
  Touch(4, eng::PointerPhase::Down, jump);
  Seconds(0.5f);  // held: still one jump
  Touch(4, eng::PointerPhase::Up, jump);
  Seconds(1.2f);
  EXPECT_EQ(loco->jumps(), 1);
}

}  // namespace

namespace {

// The whole chain a player uses: the fire key, the item handler, the rifle in hand, the shot
// through physics, the enemy's health and its death.
TEST_F(HeroTest, FireKeyWithTheRifleKillsAnEnemyInFront) {
  Hero();
  auto* inventory = hero->GetComponent<character::Inventory>();
  inventory->Pickup("AssaultRifle", 1);
  inventory->Pickup("RifleBullets", 120);
  inventory->Equip("AssaultRifle");
  eng::GameObject* enemy =
      eng::Instantiate(eng::TemplateRef::Named("enemies/shotgunner"), {0, 0.02f, 8}, eng::Quat::Euler(0, 180, 0));
  enemy->GetComponent<behavior::BehaviorTree>()->SetEnabled(false);  // a still target
  auto* health = enemy->GetComponent<character::Health>();
  cam->pitch = 0;
  Seconds(0.3f);
  Hold(Key::K, 10.0f);
  EXPECT_FALSE(health->IsAlive()) << "health left " << health->currentHealth;
}

}  // namespace
