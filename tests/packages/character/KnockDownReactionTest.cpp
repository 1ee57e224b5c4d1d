// The knock-down of an agent-driven character (the enemies): it falls, lies, and gets up if it
// is still alive, telling its brain when it goes down and when it stands again; dead, it stays
// down. And the health threshold that a car's steam hangs on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"
#include "packages/character/HealthThreshold.h"
#include "packages/character/KnockDownReaction.h"
#include "support/EngineFixture.h"

namespace {

using character::KnockDownState;

class KnockDownReactionTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    heard.clear();
    scene = &NewScene();
    enemy = scene->CreateGameObject("Enemy");
    health = enemy->AddComponent<character::Health>();
    reaction = enemy->AddComponent<character::KnockDownReaction>();
    character::EventHandler::RegisterEvent(*enemy, character::events::KnockDown, reaction,
                                           [this] { heard.push_back("down"); });
    character::EventHandler::RegisterEvent(*enemy, character::events::GetUp, reaction,
                                           [this] { heard.push_back("up"); });
    Step(1);
  }
  void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
  float WholeKnockDown() const { return reaction->fallTime + reaction->lieTime + reaction->getUpTime; }

  eng::Scene* scene = nullptr;
  eng::GameObject* enemy = nullptr;
  character::Health* health = nullptr;
  character::KnockDownReaction* reaction = nullptr;
  std::vector<std::string> heard;
};

TEST_F(KnockDownReactionTest, FallsLiesAndGetsUpAgainWhenAlive) {
  health->Takedown(10, {}, {0, 0, 3000});
  EXPECT_EQ(reaction->state(), KnockDownState::Falling);
  EXPECT_FLOAT_EQ(health->HealthAmount(), 90);
  Seconds(reaction->fallTime + 0.1f);
  EXPECT_EQ(reaction->state(), KnockDownState::Lying);
  Seconds(reaction->lieTime);
  EXPECT_EQ(reaction->state(), KnockDownState::GettingUp);
  Seconds(reaction->getUpTime + 0.1f);
  EXPECT_EQ(reaction->state(), KnockDownState::Standing);
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
  // Falling away from the push: it faces where the hit came from.
  EXPECT_LT(enemy->transform().forward().z, -0.99f);
}

// Dead by the hit itself, or killed while lying or getting up: it never stands again.
TEST_F(KnockDownReactionTest, ADeadCharacterStaysDown) {
  struct Case {
    const char* name;
    float hit;        // damage of the takedown
    float killAfter;  // seconds after the takedown at which it is killed (negative: never)
  } cases[] = {{"killed by the hit", 500, -1}, {"killed while lying", 10, 1.0f}, {"killed getting up", 10, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    health->Takedown(c.hit, {}, {3000, 0, 0});
    if (c.killAfter >= 0) {
      Seconds(c.killAfter);
      health->Kill();
    }
    Seconds(WholeKnockDown() + 2);
    EXPECT_TRUE(reaction->down());
    EXPECT_EQ(heard, (std::vector<std::string>{"down"}));
  }
}

// A second takedown while down starts the fall again and is counted, but the brain hears one
// "down" and one "up".
TEST_F(KnockDownReactionTest, ATakedownWhileDownStartsTheFallAgain) {
  health->Takedown(5, {}, {0, 0, 3000});
  Seconds(1.0f);
  health->Takedown(5, {}, {0, 0, 3000});
  EXPECT_EQ(reaction->state(), KnockDownState::Falling);
  EXPECT_EQ(reaction->knockDowns(), 2);
  Seconds(WholeKnockDown() + 0.2f);
  EXPECT_FALSE(reaction->down());
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
}

// The threshold calls its bindings once on the way below the share, again only after the health
// went back above it.
class ThresholdTarget : public eng::Component {
 public:
  void Hit() { ++calls; }
  int calls = 0;
};
ENG_REGISTER_COMPONENT(ThresholdTarget, "CharacterTestThresholdTarget") { c.Handler("Hit", &ThresholdTarget::Hit); }

TEST_F(KnockDownReactionTest, AHealthThresholdCallsItsBindingOnceBelowItsShare) {
  auto* threshold = enemy->AddComponent<character::HealthThreshold>();
  auto* target = enemy->AddComponent<ThresholdTarget>();
  eng::HandlerBinding b;
  b.target = enemy;
  b.component = "CharacterTestThresholdTarget";
  b.handler = "Hit";
  threshold->onBelow.push_back(b);
  struct Step {
    float damage, heal;
    int calls;
  } steps[] = {{60, 0, 0}, {10, 0, 1}, {5, 0, 1}, {0, 40, 1}, {35, 0, 2}, {500, 0, 2}};
  for (const Step& s : steps) {
    if (s.damage > 0) health->Damage(s.damage);
    if (s.heal > 0) health->Heal(s.heal);
    EXPECT_EQ(target->calls, s.calls) << "health " << health->HealthAmount();
  }
}

}  // namespace
