// Every playable level of the build, loaded as the game loads it: the objects a level must hold,
// the hero standing on a walkable street, waves an enemy death can end, and missions that get
// harder from one level to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/mission/DropBonusOnDeath.h"
#include "game/mission/GameController.h"
#include "game/screens/BaseMenu.h"
#include "game/screens/GameUI.h"
#include "game/screens/LevelsMenu.h"
#include "packages/character/Health.h"
#include "support/GameContentFixture.h"

namespace {

using eng::GameObject;

class LevelsTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    engine->LoadBuildList();
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.0f); ++i) engine->Frame(1.0f / 60.0f);
  }
};

TEST_F(LevelsTest, TheBuildIsTheMenuThenThreeLevels) {
  const std::vector<std::string> expected = {"scenes/menu.json", "levels/level1.json", "levels/level2.json",
                                             "levels/level3.json"};
  EXPECT_EQ(engine->buildList(), expected);
}

// What one level holds once its first frames ran; returns the mission's size for the
// difficulty comparison.
struct Mission {
  int enemies = 0;
  float maxLife = 0;
  size_t waves = 0;
  size_t enemyKinds = 0;
};

void CheckLevel(eng::Engine& engine, int index, Mission& m) {
  SCOPED_TRACE("level at build index " + std::to_string(index));
  engine.LoadSceneNow(index);
  engine.Frame(1.0f / 60.0f);
  engine.Frame(1.0f / 60.0f);
  eng::Scene& s = *engine.activeScene();

  auto controllers = s.FindObjectsOfType<game::GameController>();
  EXPECT_EQ(controllers.size(), 1u);
  auto uis = s.FindObjectsOfType<game::GameUI>();
  EXPECT_EQ(uis.size(), 1u);
  if (controllers.size() != 1 || uis.size() != 1) return;
  game::GameController& gc = *controllers[0];
  game::GameUI& ui = *uis[0];

  // Objects found by name, the builder switched off by the controller, the mesh baked.
  GameObject* missionText = s.Find("MissionText");
  ASSERT_NE(missionText, nullptr);
  EXPECT_NE(missionText->GetComponent<eng::Text>(), nullptr);
  GameObject* builder = s.FindByPath("GridTownBuilder");
  ASSERT_NE(builder, nullptr);
  EXPECT_FALSE(builder->activeSelf());
  EXPECT_FALSE(eng::NavMesh::CalculateTriangulation().vertices.empty());

  // The hero: one, tagged, wired into the controller, on the walkable ground of a street.
  EXPECT_EQ(s.FindGameObjectsWithTag("Player").size(), 1u);
  ASSERT_TRUE(gc.player);
  EXPECT_EQ(gc.player->tag, "Player");
  ASSERT_TRUE(gc.playerCenter);
  EXPECT_TRUE(gc.playerCenter->transform().IsChildOf(gc.player->transform()));
  eng::NavMeshHit onMesh;
  EXPECT_TRUE(eng::NavMesh::SamplePosition(gc.player->transform().position(), onMesh, 0.5f, eng::NavMesh::AllAreas));
  EXPECT_TRUE(gc.lockButton);

  // Every panel of the screen flow is there; the overlays start hidden and let touches through.
  const game::Panels& p = ui.panels;
  EXPECT_TRUE(p.playerControl && p.playerControl->GetComponent<eng::CanvasGroup>());
  EXPECT_TRUE(p.pausePanel && !p.pausePanel->activeSelf());
  EXPECT_TRUE(p.loadingPanel && !p.loadingPanel->activeSelf());
  for (const eng::Ref<eng::CanvasGroup>* g : {&p.loosePanel, &p.winPanel, &p.rewardContinuePanel}) {
    ASSERT_TRUE(*g);
    EXPECT_EQ((*g)->alpha, 0.0f);
    EXPECT_FALSE((*g)->blocksRaycasts);
  }
  EXPECT_NE(p.rewardContinuePanel->gameObject().GetComponent<game::BaseMenu>(), nullptr);
  EXPECT_TRUE(p.continueCounterText);
  EXPECT_TRUE(ui.pauseButton);

  // Waves: each has enemies whose templates are tagged and report their deaths.
  EXPECT_FALSE(gc.waves.empty());
  std::vector<std::string> kinds;
  for (const game::WaveSettings& w : gc.waves) {
    EXPECT_GT(w.enemyCount, 0);
    EXPECT_FALSE(w.enemyPrefabs.empty());
    EXPECT_LE(w.enemyMinLife, w.enemyMaxLife);
    EXPECT_FALSE(w.startWaveText.empty());
    for (const eng::TemplateRef& t : w.enemyPrefabs) {
      const GameObject& proto = t.Get().Prototype();
      EXPECT_EQ(proto.tag, "Enemy") << t.name;
      EXPECT_NE(proto.GetComponent<game::DropBonusOnDeath>(), nullptr) << t.name;
      kinds.push_back(t.name);
    }
    m.enemies += w.enemyCount;
    m.maxLife = std::max(m.maxLife, w.enemyMaxLife);
  }
  std::sort(kinds.begin(), kinds.end());
  m.enemyKinds = static_cast<size_t>(std::unique(kinds.begin(), kinds.end()) - kinds.begin());
  m.waves = gc.waves.size();
  EXPECT_EQ(static_cast<int>(s.FindGameObjectsWithTag("Enemy").size()), gc.waves[0].enemyCount);
  EXPECT_EQ(gc.enemiesLeftCount(), gc.waves[0].enemyCount);
  EXPECT_EQ(gc.pickUpWeaponsPrefabs.size(), gc.pickUpBulletsCount.size());
  EXPECT_FALSE(gc.pickUpItemPrefabs.empty());
}

TEST_F(LevelsTest, EveryLevelIsCompleteAndHarderThanTheOneBefore) {
  ASSERT_EQ(engine->sceneCount(), 4);
  Mission previous;
  for (int index = 1; index < engine->sceneCount(); ++index) {
    Mission m;
    CheckLevel(*engine, index, m);
    if (index > 1) {
      EXPECT_GT(m.enemies, previous.enemies) << "level " << index;
      EXPECT_GT(m.maxLife, previous.maxLife) << "level " << index;
      EXPECT_GE(m.waves, previous.waves) << "level " << index;
      EXPECT_GE(m.enemyKinds, previous.enemyKinds) << "level " << index;
    }
    previous = m;
  }
  for (const eng::LogLine& line : eng::Log::Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

// The level select holds one tile per level of the build: tile j opens build index j + 1 and
// names that level's district (the baked scene's name, from the recipe's "district").
TEST_F(LevelsTest, TheLevelSelectShowsEachLevelOfTheBuildWithItsDistrict) {
  std::vector<std::string> districts;
  for (int index = 1; index < engine->sceneCount(); ++index) {
    engine->LoadSceneNow(index);
    districts.push_back(engine->activeScene()->name());
    EXPECT_NE(districts.back(), "level" + std::to_string(index)) << "the recipe names no district";
  }
  engine->LoadSceneNow(0);
  engine->Frame(1.0f / 60.0f);
  auto menus = engine->activeScene()->FindObjectsOfType<game::LevelsMenu>();
  ASSERT_EQ(menus.size(), 1u);
  const auto& buttons = menus[0]->levelButtons;
  ASSERT_EQ(buttons.size(), districts.size());
  for (size_t j = 0; j < buttons.size(); ++j) {
    SCOPED_TRACE("tile " + std::to_string(j));
    const eng::Button& b = buttons[j].Follow();
    ASSERT_EQ(b.onClick.size(), 1u);
    EXPECT_EQ(b.onClick[0].handler, "SelectLevel");
    EXPECT_EQ(b.onClick[0].argument, static_cast<int>(j) + 1);
    const eng::Transform* label = b.gameObject().transform().Find("Label");
    const eng::Transform* district = b.gameObject().transform().Find("District");
    ASSERT_TRUE(label && district);
    EXPECT_EQ(label->gameObject().GetComponent<eng::Text>()->text, "LEVEL " + std::to_string(j + 1));
    EXPECT_EQ(district->gameObject().GetComponent<eng::Text>()->text, districts[j]);
  }
}

// The hero stands where he starts: no fall through the street and no drop from a roof.
TEST_F(LevelsTest, TheHeroStandsOnTheStreetWhereEachLevelStarts) {
  for (int index = 1; index < engine->sceneCount(); ++index) {
    engine->LoadSceneNow(index);
    Seconds(1.0f);
    GameObject* hero = engine->activeScene()->FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    EXPECT_NEAR(hero->transform().position().y, 0.0f, 0.3f) << "level " << index;
    EXPECT_TRUE(hero->GetComponent<character::Health>()->IsAlive());
  }
}

}  // namespace
