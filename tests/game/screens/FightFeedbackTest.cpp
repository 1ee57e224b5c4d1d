// The fight's feedback in level 1 as it ships: the crosshair only with a gun in hand (red on an
// enemy), hit and kill marks, the red flash and the mark from the side of a hit, the arrow to
// the nearest enemy when none is in the picture, enemies flinching.
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/screens/Crosshair.h"
#include "game/screens/DamageIndicator.h"
#include "game/screens/EnemyFinder.h"
#include "game/screens/PickupMessage.h"
#include "packages/character/Health.h"
#include "packages/character/HitFlinch.h"
#include "packages/character/Inventory.h"
#include "support/GameContentFixture.h"

namespace {

using eng::Vec3;

class FightFeedbackTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    engine->LoadBuildList();
    engine->LoadSceneNow(1);
    Step(30);
    scene = engine->activeScene();
    hero = scene->FindWithTag("Player");
    ASSERT_TRUE(hero);
    enemies = scene->FindGameObjectsWithTag("Enemy");
    ASSERT_FALSE(enemies.empty());
    crosshair = scene->FindObjectOfType<game::Crosshair>();
    damage = scene->FindObjectOfType<game::DamageIndicator>();
    finder = scene->FindObjectOfType<game::EnemyFinder>();
    ASSERT_TRUE(crosshair && damage && finder);
  }
  // Where the view looks from and along, flat.
  Vec3 Ahead() const { return eng::Flat(eng::Camera::main()->transform().forward()).Normalized(); }
  Vec3 Right() const {
    Vec3 f = Ahead();
    return {f.z, 0, -f.x};
  }
  // Puts the enemy at an offset from the hero (ahead, right) and keeps him there.
  void Place(eng::GameObject& enemy, float ahead, float right) {
    Vec3 at = hero->transform().position() + Ahead() * ahead + Right() * right;
    if (auto* agent = enemy.GetComponent<eng::NavMeshAgent>()) agent->SetEnabled(false);
    if (auto* body = enemy.GetComponent<eng::Rigidbody>()) body->isKinematic = true;
    enemy.transform().SetPosition(at);
  }
  void ArmWithPistol() {
    auto* inv = hero->GetComponent<character::Inventory>();
    inv->Pickup("Pistol", 1);
    inv->Pickup("PistolBullets", 24);
    ASSERT_TRUE(inv->Equip("Pistol"));
    Step(2);
  }
  static float AngleDiff(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); }

  eng::Scene* scene = nullptr;
  eng::GameObject* hero = nullptr;
  std::vector<eng::GameObject*> enemies;
  game::Crosshair* crosshair = nullptr;
  game::DamageIndicator* damage = nullptr;
  game::EnemyFinder* finder = nullptr;
};

TEST_F(FightFeedbackTest, TheCrosshairShowsOnlyWithAGunAndTurnsRedOnAnEnemy) {
  EXPECT_FALSE(crosshair->shown()) << "bare hands";
  ArmWithPistol();
  EXPECT_TRUE(crosshair->shown());
  EXPECT_FALSE(crosshair->onEnemy());
  // An enemy on the line of fire, a few metres ahead of the view's centre.
  eng::Camera* cam = eng::Camera::main();
  Vec3 centre = cam->transform().position() + cam->transform().forward() * 12.0f;
  for (eng::GameObject* e : enemies) Place(*e, -200, 0);
  Place(*enemies[0], 0, 0);
  enemies[0]->transform().SetPosition({centre.x, centre.y - 1.0f, centre.z});
  Step(2);
  EXPECT_TRUE(crosshair->onEnemy());
  EXPECT_LT(std::hypot(crosshair->position().x, crosshair->position().y), 40.0f) << "near the screen centre";
  hero->GetComponent<character::Health>()->Kill();
  Step(2);
  EXPECT_FALSE(crosshair->shown()) << "dead";
}

TEST_F(FightFeedbackTest, HitsAndKillsByTheHeroAreMarked) {
  auto* health = enemies[0]->GetComponent<character::Health>();
  ASSERT_TRUE(health);
  EXPECT_FALSE(crosshair->hitMarked());
  health->Damage(1, enemies[0]->transform().position(), Vec3::Zero(), hero);
  Step(1);
  EXPECT_TRUE(crosshair->hitMarked());
  EXPECT_FALSE(crosshair->killMarked());
  Step(30);
  EXPECT_FALSE(crosshair->hitMarked()) << "the mark is brief";
  health->Damage(1000, enemies[0]->transform().position(), Vec3::Zero(), hero);
  Step(1);
  EXPECT_TRUE(crosshair->killMarked());
  // A hit by someone else is not the hero's.
  Step(60);
  enemies.back()->GetComponent<character::Health>()->Damage(1, Vec3::Zero(), Vec3::Zero(), enemies[0]);
  Step(1);
  EXPECT_FALSE(crosshair->hitMarked());
}

// A hit flashes red and marks the side it came from: ahead at the top (0), right 90, behind
// 180, left -90, as the view turns.
TEST_F(FightFeedbackTest, AHitOnTheHeroMarksTheSideItCameFrom) {
  auto* health = hero->GetComponent<character::Health>();
  health->invincible = true;  // the hits are reported, the hero stays
  for (eng::GameObject* e : enemies) Place(*e, -300, 0);  // out of the fight
  eng::GameObject* shooter = scene->CreateGameObject("Shooter");
  struct Case {
    float ahead, right, heading;
  };
  for (Case c : {Case{20, 0, 0}, Case{0, 20, 90}, Case{-20, 0, 180}, Case{0, -20, -90}, Case{14, -14, -45}}) {
    SCOPED_TRACE(c.heading);
    Step(120);  // the last marks fade
    ASSERT_TRUE(damage->markHeadings().empty());
    Place(*shooter, c.ahead, c.right);
    health->Damage(10, hero->transform().position(), Vec3::Zero(), shooter);
    Step(1);
    EXPECT_GT(damage->flashNow(), 0.1f);
    ASSERT_EQ(damage->markHeadings().size(), 1u);
    EXPECT_LT(AngleDiff(damage->markHeadings()[0] * eng::kRad2Deg, c.heading), 3.0f);
  }
  Step(60);
  EXPECT_EQ(damage->flashNow(), 0.0f);
}

// With every enemy out of the picture an arrow points to the nearest; with one in it, none.
TEST_F(FightFeedbackTest, TheArrowPointsToTheNearestEnemyOnlyWhenNoneIsInThePicture) {
  struct Case {
    float ahead, right;
    bool shown;
    float heading;
  };
  for (eng::GameObject* e : enemies) Place(*e, -300, 0);
  for (Case c : {Case{25, 0, false, 0}, Case{-25, 0, true, 180}, Case{0, 40, true, 90}, Case{0, -40, true, -90},
                 Case{-30, 30, true, 135}}) {
    SCOPED_TRACE(testing::Message() << c.ahead << "," << c.right);
    Place(*enemies[0], c.ahead, c.right);
    Step(2);
    EXPECT_EQ(finder->shown(), c.shown);
    ASSERT_TRUE(finder->found());
    if (c.shown) {
      EXPECT_LT(AngleDiff(finder->heading() * eng::kRad2Deg, c.heading), 12.0f);
    }
  }
  for (eng::GameObject* e : enemies) e->GetComponent<character::Health>()->Kill();
  Step(2);
  EXPECT_FALSE(finder->found()) << "a wave that is down has nobody to point to";
}

// Each pickup taken is said in a short line; what the hero starts with is not.
TEST_F(FightFeedbackTest, EachPickupIsSaidInAShortLine) {
  auto* message = scene->FindObjectOfType<game::PickupMessage>();
  ASSERT_TRUE(message);
  EXPECT_TRUE(message->shownLines().empty()) << "the loadout says nothing";
  hero->GetComponent<character::Health>()->Damage(60);  // room for the health pack
  auto* inv = hero->GetComponent<character::Inventory>();
  struct Case {
    const char* item;
    int amount;
    const char* line;
  };
  for (Case c : {Case{"Shotgun", 1, "SHOTGUN"}, Case{"ShotgunShells", 24, "+24 ROUNDS"}, Case{"Armour", 1, "+50 SHIELD"},
                 Case{"HealthPack", 1, "+50 HEALTH"}, Case{"SniperRifle", 1, "SNIPER RIFLE"}}) {
    SCOPED_TRACE(c.item);
    Step(200);  // the last line has faded
    ASSERT_EQ(inv->Pickup(c.item, c.amount), c.amount);
    Step(1);
    ASSERT_EQ(message->shownLines().size(), 1u);
    EXPECT_EQ(message->shownLines()[0], c.line);
  }
  inv->Pickup("PistolBullets", 12);
  inv->Pickup("RifleBullets", 30);
  Step(1);
  EXPECT_EQ(message->shownLines().size(), 3u) << "lines stack, the newest last";
  EXPECT_EQ(message->shownLines().back(), "+30 ROUNDS");
}

TEST_F(FightFeedbackTest, AnEnemyFlinchesWhenHitAndComesBack) {
  auto* flinch = enemies[0]->GetComponent<character::HitFlinch>();
  ASSERT_TRUE(flinch);
  enemies[0]->GetComponent<character::Health>()->Damage(1, Vec3::Zero(), Vec3::Zero(), hero);
  Step(1);
  EXPECT_GT(flinch->lean(), flinch->angle * 0.5f);
  Step(30);
  EXPECT_EQ(flinch->lean(), 0.0f);
}

}  // namespace
