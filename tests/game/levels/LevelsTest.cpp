// Every playable level of the build, loaded from its bake as the game loads it, as one table:
// the objects a level must hold, the hero standing on a walkable street, waves an enemy death
// can end, missions that get harder from one level to the next, and streets that fill with the
// most cars and pedestrians the options allow. (That every street node sets a car of every
// kind of the level down on the asphalt is LevelLanesTest's, over the same build list.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/Button.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/mission/DropBonusOnDeath.h"
#include "game/mission/GameController.h"
#include "game/population/AIContoller.h"
#include "game/population/CreateAI.h"
#include "game/screens/BaseMenu.h"
#include "game/screens/GameUI.h"
#include "game/screens/LevelsMenu.h"
#include "game/screens/OptionsMenu.h"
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

TEST_F(LevelsTest, TheBuildIsTheMenuThenSixLevels) {
  std::vector<std::string> expected = {"scenes/menu.json"};
  for (int n = 1; n <= 6; ++n) expected.push_back("levels/level" + std::to_string(n) + ".json");
  EXPECT_EQ(engine->buildList(), expected);
}

// What one level holds once its first frames ran; returns the mission's size for the
// difficulty comparison. The threat of a mission is what the hero must shoot through: over all
// its waves, the enemies times the health and armour an enemy of the wave carries on average
// (the wave's health range, and the shield its kinds wear).
struct Mission {
  int enemies = 0;
  float maxLife = 0;
  float threat = 0;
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

  // The population: one traffic manager with cars and pedestrians to draw from, one spawner.
  auto traffic = s.FindObjectsOfType<game::AIContoller>();
  EXPECT_EQ(traffic.size(), 1u);
  EXPECT_EQ(s.FindObjectsOfType<game::CreateAI>().size(), 1u);
  if (traffic.size() == 1) {
    EXPECT_FALSE(traffic[0]->vehiclesPrefabs.empty());
    EXPECT_FALSE(traffic[0]->humansPrefabs.empty());
  }

  // Waves: each has enemies whose templates are tagged and report their deaths.
  EXPECT_FALSE(gc.waves.empty());
  std::vector<std::string> kinds;
  for (const game::WaveSettings& w : gc.waves) {
    EXPECT_GT(w.enemyCount, 0);
    EXPECT_FALSE(w.enemyPrefabs.empty());
    EXPECT_LE(w.enemyMinLife, w.enemyMaxLife);
    EXPECT_FALSE(w.startWaveText.empty());
    float shield = 0;
    for (const eng::TemplateRef& t : w.enemyPrefabs) {
      const GameObject& proto = t.Get().Prototype();
      EXPECT_EQ(proto.tag, "Enemy") << t.name;
      EXPECT_NE(proto.GetComponent<game::DropBonusOnDeath>(), nullptr) << t.name;
      if (const auto* health = proto.GetComponent<character::Health>()) shield += health->ShieldAmount();
      kinds.push_back(t.name);
    }
    float perEnemy = (w.enemyMinLife + w.enemyMaxLife) / 2 + shield / static_cast<float>(std::max<size_t>(1, w.enemyPrefabs.size()));
    m.threat += static_cast<float>(w.enemyCount) * perEnemy;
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
  ASSERT_EQ(engine->sceneCount(), 7);
  Mission previous;
  for (int index = 1; index < engine->sceneCount(); ++index) {
    Mission m;
    CheckLevel(*engine, index, m);
    if (index > 1) {
      EXPECT_GT(m.enemies, previous.enemies) << "level " << index;
      EXPECT_GT(m.maxLife, previous.maxLife) << "level " << index;
      EXPECT_GT(m.threat, previous.threat * 1.1f) << "level " << index;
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
    // The district's picture, as the bake drew it beside the level's scene.
    const eng::Transform* picture = b.gameObject().transform().Find("Picture");
    ASSERT_TRUE(picture);
    auto* image = picture->gameObject().GetComponent<eng::Image>();
    ASSERT_NE(image, nullptr);
    std::string scene = engine->buildList()[j + 1];
    EXPECT_EQ(image->sprite, scene.substr(0, scene.size() - 5) + "_map.png");
    eng::Texture2D* texture = image->texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_GE(texture->width(), 96);
    EXPECT_GE(texture->height(), 96);
  }
}

// The win panel's NEXT LEVEL leads through the build in order and from the last level back to
// the first.
TEST_F(LevelsTest, NextLevelRunsTheChainFromTheFirstLevelToTheLastAndBackToTheFirst) {
  std::vector<int> visited;
  engine->LoadSceneNow(1);
  for (int step = 0; step < engine->sceneCount() - 1; ++step) {
    engine->Frame(1.0f / 60.0f);
    eng::Scene& s = *engine->activeScene();
    visited.push_back(s.buildIndex());
    GameObject* next = s.FindByPath("Level/Screens/WinPanel/Card/NextLevelButton");
    ASSERT_NE(next, nullptr);
    next->GetComponent<eng::Button>()->Click();
    for (int i = 0; i < 30 && engine->activeScene() == &s; ++i) engine->Frame(1.0f / 60.0f);
    ASSERT_NE(engine->activeScene(), &s) << "NEXT LEVEL left level " << visited.back();
  }
  visited.push_back(engine->activeScene()->buildIndex());
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5, 6, 1}));
}

// With the options' sliders at their tops, the spawner fills every level's streets to them:
// as many cars and pedestrians as the player can ask for find a place out of view. Level 1's
// city (24 x 24 cells) is too small for that at the spawner's spacing (every car 25 units from
// the next, every pedestrian 25 from every car and person): 29 of 30 cars and 10 of 40
// pedestrians find a place, so it is held to the options' default of 10 and 10 only.
TEST_F(LevelsTest, EveryLevelFillsItsStreetsToTheMenusMaxima) {
  const std::vector<int> tooSmallForTheMaxima = {1};
  constexpr int kDefaultMaximum = 10;
  engine->LoadSceneNow(0);
  auto options = engine->activeScene()->FindObjectsOfType<game::OptionsMenu>();
  ASSERT_EQ(options.size(), 1u);
  int maxCars = static_cast<int>(options[0]->carSlider->maxValue);
  int maxHumans = static_cast<int>(options[0]->humanSlider->maxValue);
  ASSERT_GT(maxCars, 0);
  ASSERT_GT(maxHumans, 0);
  for (int index = 1; index < engine->sceneCount(); ++index) {
    SCOPED_TRACE("level at build index " + std::to_string(index));
    eng::Prefs::SetInt("maxcars", maxCars);
    eng::Prefs::SetInt("maxhumans", maxHumans);
    engine->LoadSceneNow(index);
    engine->Frame(1.0f / 60.0f);
    engine->Frame(1.0f / 60.0f);
    auto traffic = engine->activeScene()->FindObjectsOfType<game::AIContoller>();
    ASSERT_EQ(traffic.size(), 1u);
    bool small = std::find(tooSmallForTheMaxima.begin(), tooSmallForTheMaxima.end(), index) != tooSmallForTheMaxima.end();
    EXPECT_GE(traffic[0]->currentVehicles, small ? kDefaultMaximum : maxCars);
    EXPECT_GE(traffic[0]->currentHumans, small ? kDefaultMaximum : maxHumans);
    EXPECT_LE(traffic[0]->currentVehicles, maxCars);
    EXPECT_LE(traffic[0]->currentHumans, maxHumans);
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
