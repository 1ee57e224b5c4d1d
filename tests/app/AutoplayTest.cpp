// The autoplay bot on the small bot test level: it wins through the player's input paths, and
// its aim turns the hero's camera onto a target beside him.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Autoplay.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshBuilder.h"
#include "game/mission/GameController.h"
#include "packages/ads/AdsMediation.h"
#include "packages/character/Health.h"
#include "packages/character/OrbitCamera.h"
#include "support/GameContentFixture.h"

namespace app {
namespace {

using eng::Vec3;

class AutoplayTest : public testsupport::GameContentTest {
 protected:
  void LoadLevel() { engine->LoadSceneFileNow(eng::Content::PathOf("scenes/bottest.json")); }
  eng::GameObject* Hero() { return engine->activeScene()->FindGameObjectsWithTag("Player").at(0); }
};

TEST_F(AutoplayTest, WinsTheTestLevelWithinTheTimeLimit) {
  LoadLevel();
  std::ostringstream log;
  Autoplay bot(*engine, log, 1);
  int code = bot.Run(1.0f / 60.0f, 240.0);
  EXPECT_EQ(code, 0) << log.str();
  EXPECT_EQ(bot.outcome(), AutoplayOutcome::Won);
  EXPECT_EQ(bot.stats().enemiesKilled, 5) << log.str();  // two waves: 2 + 3 soldiers
  EXPECT_LT(bot.stats().gameTime, 240.0);
  std::string text = log.str();
  for (const char* event : {"wave started: WAVE 1", "wave started: WAVE 2", "enemy died", "cleared", "mission complete",
                            "autoplay: won level 'Bot test' seed 1"})
    EXPECT_NE(text.find(event), std::string::npos) << "missing '" << event << "' in\n" << text;
}

// The hero falls once the second wave is under way (as a hit would kill him): the bot takes the
// continue offer, the level comes back at the second wave and is won. A second fall after the
// continue leaves only the lose panel.
TEST_F(AutoplayTest, ContinuesThroughTheVideoAfterADeathAndLosesAfterASecond) {
  for (int deaths : {1, 2}) {
    SCOPED_TRACE(deaths);
    if (deaths > 1) {  // a fresh engine and data folder: no stored continue
      TearDown();
      SetUp();
    }
    ads::AdsMediation::Instance().Reset();  // default ads: the rewarded video completes after 3 s
    LoadLevel();
    std::ostringstream log;
    Autoplay bot(*engine, log, 2);
    int killed = 0;
    for (int f = 0; f < 60 * 240 && bot.outcome() == AutoplayOutcome::Running; ++f) {
      bot.BeforeFrame(1.0f / 60.0f);
      engine->Frame(1.0f / 60.0f);
      auto* gc = game::GameController::Instance.Get();
      auto* health = Hero()->GetComponent<character::Health>();
      if (killed < deaths && gc && gc->currentWave == 1 && gc->enemiesLeftCount() == 3 && health->IsAlive()) {
        health->Kill();
        ++killed;
      }
    }
    ASSERT_EQ(killed, deaths) << log.str();
    EXPECT_EQ(bot.stats().heroDeaths, deaths);
    EXPECT_EQ(bot.stats().continuesTaken, 1);
    std::string text = log.str();
    if (std::getenv("AUTOPLAY_SHOW_LOG")) std::cout << text;
    size_t offered = text.find("continue offered");
    ASSERT_NE(offered, std::string::npos) << text;
    // The reloaded level starts again at the second wave.
    EXPECT_NE(text.find("wave started: WAVE 2", offered), std::string::npos) << text;
    EXPECT_EQ(text.find("wave started: WAVE 1", offered), std::string::npos) << text;
    if (deaths == 1) {
      EXPECT_EQ(bot.outcome(), AutoplayOutcome::Won) << text;
      EXPECT_EQ(bot.stats().enemiesKilled, 5) << "the soldiers cleared away for the reload are not kills";
    } else {
      EXPECT_EQ(bot.outcome(), AutoplayOutcome::Lost) << text;
    }
  }
}

// In level 1 from its start the bot hooks on its way (the reticle holds a lamp post or a roof
// edge ahead and the hook catches), and with the wave far off it boards the car parked at the
// start, drives towards the wave and gets out again, all through the player's keys. (The bot's
// seed 3 takes a car within the time here; not every seed finds one in reach.)
TEST_F(AutoplayTest, InLevelOneItHooksOnItsWayAndDrivesACarTowardsAFarWave) {
  engine->LoadBuildList();
  engine->LoadSceneNow(1);
  std::ostringstream log;
  Autoplay bot(*engine, log, 3);
  bool gotOut = false;
  for (int f = 0; f < 60 * 150 && bot.outcome() == AutoplayOutcome::Running && !(gotOut && bot.stats().hooks > 0);
       ++f) {
    bot.BeforeFrame(1.0f / 60.0f);
    engine->Frame(1.0f / 60.0f);
    gotOut = log.str().find("got out of the car") != std::string::npos;
  }
  std::string text = log.str();
  if (std::getenv("AUTOPLAY_SHOW_LOG")) std::cout << text;
  EXPECT_GE(bot.stats().hooks, 1) << text;
  EXPECT_EQ(bot.stats().drives, 1) << text;
  EXPECT_TRUE(gotOut) << text;
  EXPECT_NE(text.find("hooked "), std::string::npos) << text;
  EXPECT_EQ(bot.stats().heroDeaths, 0) << text;
}

TEST_F(AutoplayTest, AimTurnsTheCameraOntoATargetBesideTheHero) {
  LoadLevel();
  Step(3);
  eng::GameObject* hero = Hero();
  auto* cam = hero->GetComponentInChildren<character::OrbitCamera>();
  ASSERT_NE(cam, nullptr);
  Vec3 pos = hero->transform().position();
  float startYaw = cam->yaw;
  // A point 6 m to the hero's right, at chest height, and one up to the left and behind.
  for (Vec3 side : {Vec3{6, 1.2f, 0}, Vec3{-5, 3.0f, -4}}) {
    SCOPED_TRACE(side.x);
    float r = startYaw * 3.14159265f / 180.0f;
    Vec3 right{std::cos(r), 0, -std::sin(r)}, forward{std::sin(r), 0, std::cos(r)};
    Vec3 target = pos + right * side.x + forward * side.z + Vec3{0, side.y, 0};
    std::ostringstream log;
    Autoplay bot(*engine, log, 1);
    bot.AimAt(target);
    for (int i = 0; i < 60; ++i) {
      bot.BeforeFrame(1.0f / 60.0f);
      engine->Frame(1.0f / 60.0f);
    }
    Vec3 toTarget = (target - cam->aimOrigin()).Normalized();
    float cosine = Dot(cam->aimDirection(), toTarget);
    EXPECT_GT(cosine, std::cos(2.0f * 3.14159265f / 180.0f)) << "the screen centre is within 2 degrees";
    EXPECT_GT(std::fabs(cam->yaw - startYaw), 20.0f) << "the camera turned";
    startYaw = cam->yaw;
  }
}

}  // namespace
}  // namespace app
