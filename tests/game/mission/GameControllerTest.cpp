// The mission controller: spawn points away from and near the hero, waves and their deaths,
// the pause between waves, progress, continues, pickups and their comeback.
#include <cmath>

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/Text.h"
#include "game/mission/DropBonusOnDeath.h"
#include "game/mission/GameController.h"
#include "packages/character/Health.h"
#include "packages/character/ItemPickup.h"
#include "packages/character/Respawner.h"
#include "support/EngineFixture.h"
#include "support/NavBake.h"

namespace game {

// Reaches the controller's private search operations.
class GameControllerProbe {
 public:
  static eng::Vec3 GetSpawnPoint(GameController& g, bool nearPlayer) { return g.GetSpawnPoint(nearPlayer); }
  static eng::Vec3 getNearPosition(GameController& g, const eng::Vec3& p, float r) { return g.getNearPosition(p, r); }
};

namespace {

using Probe = GameControllerProbe;

float Horizontal(const eng::Vec3& a, const eng::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class GameControllerTest : public testsupport::EngineTest {
 protected:
  void BakeGround(eng::Scene& s, float half) { testsupport::BakeFlatGround(s, half, 1.0f); }

  GameController& MakeLevel(int buildIndex = 2) {
    eng::Scene& s = engine->NewEmptyScene("level", buildIndex);
    BakeGround(s, 200);
    hero = s.CreateGameObject("Hero");
    hero->tag = "Player";
    hero->AddComponent<character::Health>();
    s.CreateGameObject("MissionText")->AddComponent<eng::Text>();
    eng::GameObject* ctrl = s.CreateGameObject("GameController");
    ctrl->SetActive(false);  // filled like scene data before it is created
    auto* g = ctrl->AddComponent<GameController>();
    g->player = hero;
    g->playerCenter = hero;
    WaveSettings w;
    w.enemyCount = 3;
    w.enemyMinLife = 30;
    w.enemyMaxLife = 40;
    w.enemyPrefabs = {eng::TemplateRef::Named("mission/grunt")};
    w.startWaveText = "WAVE 1";
    g->waves = {w, w};
    g->waves[1].enemyCount = 1;
    g->waves[1].startWaveText = "WAVE 2";
    return *g;
  }

  void Go(GameController& g) {
    g.gameObject().SetActive(true);
    Step();
    EXPECT_FALSE(eng::Log::Contains("error in")) << "the level started cleanly";
  }

  void KillAllEnemies() {
    for (eng::GameObject* e : engine->activeScene()->FindGameObjectsWithTag("Enemy"))
      if (auto* h = e->GetComponent<character::Health>()) h->Damage(1000);
  }

  eng::GameObject* hero = nullptr;
};

TEST_F(GameControllerTest, SpawnPointsKeepTheirDistanceRuleWithTheHerosHeightCounting) {
  GameController& g = MakeLevel();
  hero->transform().SetPosition({0, 50, 0});
  const float horizontalLimit = std::sqrt(120.0f * 120.0f - 50.0f * 50.0f);  // 109.09
  for (int i = 0; i < 200; ++i) {
    eng::Vec3 nearP = Probe::GetSpawnPoint(g, true), farP = Probe::GetSpawnPoint(g, false);
    EXPECT_LE(Horizontal(nearP, hero->transform().position()), horizontalLimit + 1.0f);
    EXPECT_GE(Horizontal(farP, hero->transform().position()), horizontalLimit - 1.0f);
    EXPECT_NEAR(nearP.y, 0.0f, 0.5f);  // snapped onto the mesh
  }
  eng::Vec3 around{100, 0, 100};
  for (int i = 0; i < 100; ++i) EXPECT_LE(Horizontal(Probe::getNearPosition(g, around, 10), around), 10.5f);
}

TEST_F(GameControllerTest, SpawnSearchMeasuresTheMeshOnceAndGivesUpOnAnImpossibleRule) {
  GameController& g = MakeLevel();
  Probe::GetSpawnPoint(g, false);
  BakeGround(*engine->activeScene(), 20);  // a smaller mesh: the first box still rules the draws
  hero->transform().SetPosition({0, 0, 0});
  bool farDraw = false;
  for (int i = 0; i < 50; ++i) farDraw |= Horizontal(Probe::GetSpawnPoint(g, false), {0, 0, 0}) > 0;
  EXPECT_TRUE(farDraw);

  // The whole 400 x 400 box lies within 1000 units of the hero: no far point exists.
  g.minEnemyDistance = 1000;
  eng::Log::Clear();
  Probe::GetSpawnPoint(g, false);
  EXPECT_TRUE(eng::Log::Contains("spawn-point search: no point beyond"));
}

TEST_F(GameControllerTest, WavesGatherAwayFromTheHeroAndEndByDeathsWithAPauseBetween) {
  GameController& g = MakeLevel();
  Go(g);
  EXPECT_EQ(GameController::Instance.Get(), &g);
  auto enemies = engine->activeScene()->FindGameObjectsWithTag("Enemy");
  ASSERT_EQ(enemies.size(), 3u);
  EXPECT_EQ(g.enemiesLeftCount(), 3);
  eng::Vec3 first = enemies[0]->transform().position();
  EXPECT_GE(Horizontal(first, hero->transform().position()), 119.0f);
  for (eng::GameObject* e : enemies) {
    EXPECT_LE(Horizontal(e->transform().position(), first), 10.5f);
    float life = e->GetComponent<character::Health>()->maxHealth;
    EXPECT_GE(life, 30.0f);
    EXPECT_LE(life, 40.0f);
    EXPECT_EQ(e->GetComponent<character::Health>()->currentHealth, life);
  }

  KillAllEnemies();
  Step();
  EXPECT_EQ(eng::Log::Count("DIED"), 3u);
  EXPECT_EQ(engine->activeScene()->FindGameObjectsWithTag("Pickup").size(), 3u) << "one bonus each";
  EXPECT_EQ(g.currentWave, 1);
  Step(110);  // 1.85 s: still the pause between waves
  EXPECT_EQ(g.enemiesLeftCount(), 0);
  eng::Time::SetTimeScale(0);  // the pause stands still while the game is paused
  Step(200);
  EXPECT_EQ(g.enemiesLeftCount(), 0);
  eng::Time::SetTimeScale(1);
  Step(12);
  EXPECT_EQ(g.enemiesLeftCount(), 1);
  Step(180);  // the bodies of wave 1 are gone 3 s after their deaths
  EXPECT_EQ(engine->activeScene()->FindGameObjectsWithTag("Enemy").size(), 1u);

  // The last wave cleared: the level counts as completed; progress only ever rises.
  eng::Prefs::SetInt("progress", 1);
  KillAllEnemies();
  EXPECT_EQ(eng::Prefs::GetInt("progress", 0), 2);
  g.DecreaseEnemies();  // an extra report drives the count negative and does nothing more
  EXPECT_EQ(g.enemiesLeftCount(), -1);
  EXPECT_EQ(eng::Prefs::GetInt("progress", 0), 2);
}

TEST_F(GameControllerTest, ADeadBodyDropsItsBonusAndCountsOnlyOnce) {
  GameController& g = MakeLevel();
  Go(g);
  eng::GameObject* e = engine->activeScene()->FindGameObjectsWithTag("Enemy")[0];
  auto* drop = e->GetComponent<DropBonusOnDeath>();
  drop->DropObject(0.01f);
  EXPECT_FALSE(drop->hasDropped());
  drop->DropObject(0.0f);
  drop->DropObject(-5.0f);
  EXPECT_TRUE(drop->hasDropped());
  EXPECT_EQ(g.enemiesLeftCount(), 2);
  eng::GameObject* bonus = engine->activeScene()->FindWithTag("Pickup");
  ASSERT_NE(bonus, nullptr);
  EXPECT_FLOAT_EQ(bonus->transform().position().y, 0.5f);  // the bonus template's own height
  EXPECT_FLOAT_EQ(bonus->transform().position().x, e->transform().position().x);
}

TEST_F(GameControllerTest, ContinueResumesTheStoredWaveAndAWaveBeyondTheLevelIsClamped) {
  const std::pair<int, int> cases[] = {{1, 1}, {5, 1}};
  for (auto [stored, expected] : cases) {
    eng::Prefs::SetInt("continue", stored);
    GameController& g = MakeLevel();
    Go(g);
    EXPECT_EQ(g.currentWave, expected) << stored;
    EXPECT_EQ(g.enemiesLeftCount(), 1) << stored;
  }
  eng::Prefs::DeleteKey("continue");
  GameController& g = MakeLevel();
  Go(g);
  g.OnContinueGame();
  EXPECT_EQ(eng::Prefs::GetInt("continue", -1), 0);
}

TEST_F(GameControllerTest, PickupsAreScatteredWithTheirAmmunitionAndComeBack) {
  GameController& g = MakeLevel();
  g.waves[0].enemyCount = 0;
  g.pickUpWeaponsPrefabs = {eng::TemplateRef::Named("mission/rifle_pickup")};
  g.pickUpBulletsCount = {90};
  g.pickUpItemPrefabs = {eng::TemplateRef::Named("mission/armour_pickup")};
  g.respawnTime = 300;
  Go(g);
  eng::Scene& s = *engine->activeScene();
  eng::GameObject* rifle = s.Find("RiflePickup");
  eng::GameObject* armour = s.Find("ArmourPickup");
  ASSERT_TRUE(rifle && armour);
  EXPECT_LE(Horizontal(rifle->transform().position(), {0, 0, 0}), 121.0f);
  EXPECT_GE(Horizontal(armour->transform().position(), {0, 0, 0}), 119.0f);
  EXPECT_FLOAT_EQ(rifle->transform().position().y, 0.75f);
  auto& items = rifle->GetComponent<character::ItemPickup>()->itemList;
  EXPECT_EQ(items[0].amount, 1);
  EXPECT_EQ(items[1].amount, 90);  // the first entry of 2 or more: its ammunition
  EXPECT_EQ(items[2].amount, 5);
  auto* respawn = rifle->GetComponent<character::Respawner>();
  ASSERT_NE(respawn, nullptr);
  EXPECT_EQ(respawn->delay, 300.0f);
  EXPECT_EQ(respawn->spawnPosition(), rifle->transform().position());
  // The armour template brings a respawner of its own: the copy still has one, on the
  // controller's delay and at the scattered place (not where the copy was first made).
  ASSERT_EQ(armour->GetComponents<character::Respawner>().size(), 1u);
  EXPECT_EQ(armour->GetComponent<character::Respawner>()->delay, 300.0f);
  EXPECT_EQ(armour->GetComponent<character::Respawner>()->spawnPosition(), armour->transform().position());
  EXPECT_EQ(g.enemiesLeftCount(), 0) << "a wave of no enemies leaves nothing to kill";
}

}  // namespace
}  // namespace game
