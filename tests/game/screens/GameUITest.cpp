// The level's screen flow: the continue offer and its countdown, the rewarded video, lose and
// win panels, pausing, and the scene changes.
#include "engine/audio/AudioListener.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/mission/GameController.h"
#include "game/screens/BaseMenu.h"
#include "game/screens/GameUI.h"
#include "packages/ads/AdsMediation.h"
#include "packages/character/Health.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

class GameUITest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ads::AdsMediation::Instance().Reset();
    ads::AdsMediation::Instance().Initialise();  // as the level's ads bridge does
    eng::Scene& s = engine->NewEmptyScene("level", 2);
    eng::GameObject* holder = s.CreateGameObject("GameUI");
    holder->SetActive(false);
    ui = holder->AddComponent<GameUI>();
    auto panel = [&](const char* name) {
      eng::GameObject* g = s.CreateGameObject(name);
      return g;
    };
    auto group = [&](const char* name) {
      auto* g = panel(name)->AddComponent<eng::CanvasGroup>();
      g->alpha = 0;
      g->blocksRaycasts = false;
      return g;
    };
    ui->panels.pausePanel = panel("Pause");
    ui->panels.pausePanel->SetActive(false);
    ui->panels.loadingPanel = panel("Loading");
    ui->panels.loadingPanel->SetActive(false);
    ui->panels.loosePanel = group("Lose");
    ui->panels.winPanel = group("Win");
    ui->panels.rewardContinuePanel = group("Continue");
    ui->panels.rewardContinuePanel->gameObject().AddComponent<game::BaseMenu>();
    ui->panels.continueCounterText = panel("Counter")->AddComponent<eng::Text>();
    ui->panels.winMessage = panel("WinMessage")->AddComponent<eng::Text>();
    ui->panels.winMessage->text = "Every wave is down. Next district unlocked.";
    ui->panels.playerControl = panel("Controls");
    ui->panels.playerControl->AddComponent<eng::CanvasGroup>();
    ui->pauseButton = panel("PauseButton")->AddComponent<eng::Button>();
    // The level's mission controller, with a wave of no enemies, takes the continue.
    panel("MissionText")->AddComponent<eng::Text>();
    eng::GameObject* hero = panel("Hero");
    hero->AddComponent<character::Health>();
    eng::GameObject* ctrl = panel("GameController");
    ctrl->SetActive(false);
    controller = ctrl->AddComponent<GameController>();
    controller->player = hero;
    controller->waves.resize(3);
    for (WaveSettings& w : controller->waves) w.enemyCount = 0;
    controller->currentWave = 1;
  }
  void Go() {
    ui->gameObject().SetActive(true);
    controller->gameObject().SetActive(true);
    Step();
  }
  std::string Counter() const { return ui->panels.continueCounterText->text; }
  GameUI* ui = nullptr;
  GameController* controller = nullptr;
};

TEST_F(GameUITest, FirstDeathOpensTheCountdownThatClosesIntoTheLosePanel) {
  Go();
  ui->OnGameOver(false, 2.0f);
  EXPECT_EQ(Counter(), "9");
  eng::Time::SetTimeScale(0.25f);  // the countdown keeps its pace whatever the time scale
  Step(61);
  EXPECT_EQ(Counter(), "8");
  Step(8 * 60);
  EXPECT_EQ(Counter(), "0");
  EXPECT_EQ(ui->panels.loosePanel->alpha, 0.0f);
  Step(61);  // the tenth step cancels the offer: the lose panel fades in at once
  EXPECT_FALSE(ui->panels.rewardContinuePanel->blocksRaycasts);
  EXPECT_TRUE(ui->panels.loosePanel->blocksRaycasts);
  eng::Time::SetTimeScale(1);
  Step(70);
  EXPECT_FLOAT_EQ(ui->panels.loosePanel->alpha, 1.0f);
  ui->OnGameOver(true, 2.0f);  // ignored: the mission is already over
  Step(200);
  EXPECT_EQ(ui->panels.winPanel->alpha, 0.0f);
}

TEST_F(GameUITest, ContinueWaitsForTheRewardedVideoAndReloadsAtTheStoredWave) {
  ads::AdsMediation::settings.rewardedVideoSeconds = 3;
  engine->LoadBuildList();
  Go();
  ui->OnGameOver(false, 2.0f);
  Step(270);  // 4.5 s
  ui->RewardContinueButtonEvent();
  ui->RewardContinueButtonEvent();  // a second press does nothing
  EXPECT_EQ(Counter(), "LOADING");
  EXPECT_EQ(ui->counterValue(), 5);
  EXPECT_EQ(ads::AdsMediation::Instance().videosStarted(), 1);
  Step(120);  // the countdown is gone: nothing closes the offer but the video's outcome
  EXPECT_EQ(Counter(), "LOADING");
  EXPECT_EQ(ui->panels.loosePanel->alpha, 0.0f);
  Step(70);  // the video is watched: the wave in play is stored and the level reloads
  EXPECT_EQ(eng::Prefs::GetInt("continue", -1), 1);
  EXPECT_EQ(engine->activeScene()->name(), "Scenario");  // build index 2 of the test build
}

TEST_F(GameUITest, ContinueTakenWhilePausedReloadsALevelThatRuns) {
  ads::AdsMediation::settings.rewardedVideoSeconds = 1;
  engine->LoadBuildList();
  Go();
  ui->OnGameOver(false, 2.0f);
  ui->SetPaused(true);
  ui->RewardContinueButtonEvent();
  Step(90);  // the video plays in real time while the game stands still
  ASSERT_EQ(engine->activeScene()->name(), "Scenario");
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  double before = eng::Time::time();
  Step(10);
  EXPECT_GT(eng::Time::time(), before);
}

TEST_F(GameUITest, TheWinPanelAfterTheLastLevelSaysNextLevelStartsAgain) {
  engine->LoadBuildList();  // the test build has three scenes; this level is the last
  Go();
  ui->OnGameOver(true, 0.0f);
  EXPECT_EQ(ui->panels.winMessage->text, ui->lastLevelWinText);
  EXPECT_EQ(ui->panels.winMessage->text.find("unlocked"), std::string::npos);
  EXPECT_NE(ui->panels.winMessage->text.find("first district"), std::string::npos);
  ui->LoadNextLevel();
  Step();
  EXPECT_EQ(engine->activeScene()->buildIndex(), 1);
}

TEST_F(GameUITest, AFailedVideoShowsTheLosePanelAndAContinuedRunOffersNoMore) {
  ads::AdsMediation::settings.rewardedVideoCompletes = false;
  Go();
  ui->OnGameOver(false, 2.0f);
  ui->RewardContinueButtonEvent();
  Step(2);
  EXPECT_TRUE(ui->panels.loosePanel->blocksRaycasts);
  EXPECT_FALSE(engine->sceneRequested());

  // A run that began with a continue reload: the next death goes straight to the lose panel.
  TearDown();
  SetUp();
  eng::Prefs::SetInt("continue", 1);
  Go();
  EXPECT_FALSE(eng::Prefs::HasKey("continue"));
  ui->OnGameOver(false, 2.0f);
  EXPECT_EQ(Counter(), "");
  EXPECT_TRUE(ui->panels.loosePanel->blocksRaycasts);
  Step(119);
  EXPECT_EQ(ui->panels.loosePanel->alpha, 0.0f);  // after its 2-second delay
  Step(70);
  EXPECT_FLOAT_EQ(ui->panels.loosePanel->alpha, 1.0f);
}

// Escape and P pause and resume as the buttons do; under the continue offer they do nothing.
TEST_F(GameUITest, EscapeAndPPauseAndResumeButNotUnderAPanel) {
  Go();
  auto press = [&](eng::Key key) {
    eng::Input::QueueKey(key, true);
    Step();
    eng::Input::QueueKey(key, false);
    Step();
  };
  press(eng::Key::Escape);
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  EXPECT_TRUE(ui->panels.pausePanel->activeSelf());
  press(eng::Key::Escape);
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_FALSE(ui->panels.pausePanel->activeSelf());
  press(eng::Key::P);
  EXPECT_TRUE(ui->panels.pausePanel->activeSelf());
  press(eng::Key::P);
  EXPECT_FALSE(ui->panels.pausePanel->activeSelf());
  ui->OnGameOver(false, 2.0f);
  press(eng::Key::Escape);
  EXPECT_FALSE(ui->panels.pausePanel->activeSelf());
}

TEST_F(GameUITest, PauseSilencesAndStopsTimeAndResumeFollowsTheSoundSetting) {
  for (int sound : {1, 0}) {
    eng::Prefs::SetInt("sound", sound);
    eng::AudioListener::volume = 1.0f;
    Go();
    EXPECT_EQ(static_cast<float>(eng::AudioListener::volume), sound == 1 ? 1.0f : 0.0f);
    ui->SetPaused(true);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_EQ(static_cast<float>(eng::AudioListener::volume), 0.0f);
    EXPECT_FALSE(ui->pauseButton->interactable);
    EXPECT_TRUE(ui->panels.pausePanel->activeSelf());
    ui->SetPaused(false);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_EQ(static_cast<float>(eng::AudioListener::volume), sound == 1 ? 1.0f : 0.0f);
    TearDown();
    SetUp();
  }
}

TEST_F(GameUITest, SceneChangesCleanTheSceneAndPickTheRightIndex) {
  engine->LoadBuildList();  // the test build has three scenes
  Go();
  eng::GameObject* enemy = engine->activeScene()->CreateGameObject("enemy");
  enemy->tag = "Enemy";
  eng::Ref<eng::GameObject> watched = enemy;
  ui->SetPaused(true);
  ui->LoadNextLevel();
  EXPECT_FALSE(watched) << "enemies go at once, before the load";
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_TRUE(ui->panels.loadingPanel->activeSelf());
  EXPECT_FALSE(ui->panels.pausePanel->activeSelf());
  Step();
  EXPECT_EQ(engine->activeScene()->buildIndex(), 1) << "after the last level the first follows";
}

TEST_F(GameUITest, FreeWalkHidesTheWinPanelAndLaterDeathsShowNothing) {
  Go();
  ui->OnGameOver(true, 2.0f);
  Step(200);
  EXPECT_FLOAT_EQ(ui->panels.winPanel->alpha, 1.0f);
  ui->FreeWalk();
  EXPECT_EQ(ui->panels.winPanel->alpha, 0.0f);
  ui->OnGameOver(false, 2.0f);
  Step(200);
  EXPECT_EQ(ui->panels.loosePanel->alpha, 0.0f);
  EXPECT_EQ(Counter(), "");
}

}  // namespace
}  // namespace game
