// Respawner: an object switched off comes back, active, at its recorded pose after the delay
// in scaled game time.
#include "engine/core/Time.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Respawner.h"
#include "support/EngineFixture.h"

namespace {

class RespawnerTest : public testsupport::EngineTest {
 protected:
  eng::GameObject* MakePickup(float delay) {
    eng::GameObject* g = NewScene().CreateGameObject("AmmoPickup");
    g->transform().SetPosition({10, 1, -4});
    g->transform().SetEulerAngles({0, 90, 0});
    respawner = g->AddComponent<character::Respawner>();  // records the pose now
    respawner->delay = delay;
    return g;
  }
  character::Respawner* respawner = nullptr;
};

TEST_F(RespawnerTest, ComesBackActiveAtTheRecordedPoseAfterTheDelay) {
  eng::GameObject* g = MakePickup(2.0f);
  int respawns = 0;
  character::EventHandler::RegisterEvent(*g, character::events::Respawn, nullptr, [&] { ++respawns; });
  g->transform().SetPosition({50, 0, 50});  // moved after it was placed
  g->SetActive(false);
  Step(110);  // 1.83 s
  EXPECT_FALSE(g->activeSelf());
  eng::Time::SetTimeScale(0);  // paused: the delay stands still
  Step(200);
  EXPECT_FALSE(g->activeSelf());
  eng::Time::SetTimeScale(1);
  Step(12);
  ASSERT_TRUE(g->activeSelf());
  EXPECT_NEAR(eng::Distance(g->transform().position(), {10, 1, -4}), 0, 1e-4f);
  EXPECT_NEAR(g->transform().eulerAngles().y, 90, 0.01f);
  EXPECT_EQ(respawns, 1);

  g->SetActive(false);  // and again, without limit
  Step(125);
  EXPECT_TRUE(g->activeSelf());
}

TEST_F(RespawnerTest, OnlyASwitchedOffObjectThatStillExistsComesBack) {
  eng::GameObject* g = MakePickup(0.5f);
  respawner->SetEnabled(false);  // a disabled respawner is not a switch-off of the object
  respawner->SetEnabled(true);
  EXPECT_FALSE(respawner->comebackPending());

  g->SetActive(false);
  EXPECT_TRUE(respawner->comebackPending());
  g->SetActive(true);  // back by other means: the pending comeback is dropped
  g->transform().SetPosition({0, 0, 0});
  Step(60);
  EXPECT_NEAR(g->transform().position().x, 0, 1e-4f);

  g->SetActive(false);
  eng::Destroy(g);
  Step(60);  // the comeback died with the object; nothing breaks
  EXPECT_FALSE(eng::Log::Contains("error"));
}

}  // namespace
