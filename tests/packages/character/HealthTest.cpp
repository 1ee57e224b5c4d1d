// Health: shield first, one report per change, one death, takedowns, instant death, respawn.
#include <vector>

#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"
#include "support/EngineFixture.h"

namespace {

using character::EventHandler;
using character::Health;

// Records what a Health raises on its object.
struct HealthEvents : eng::Component {
  // Reported values in the order they came, so tests can check both the amounts and how many
  // reports there were.
  std::vector<float> health, shield;
  int deaths = 0, takedowns = 0, hits = 0;
  eng::Vec3 lastForce;
  // Registering with this as the owner ties the listeners to the component. They are dropped when
  // it is destroyed, so the captured pointer is not used afterwards.
  void Awake() override {
    eng::GameObject& g = gameObject();
    EventHandler::RegisterEvent(g, character::events::HealthAmountChange, this,
                                [this](float h) { health.push_back(h); });
    EventHandler::RegisterEvent(g, character::events::HealthShieldAmountChange, this,
                                [this](float s) { shield.push_back(s); });
    EventHandler::RegisterEvent(g, character::events::Death, this, [this] { ++deaths; });
    EventHandler::RegisterEvent(g, character::events::HealthDamage, this, [this](character::DamageInfo) { ++hits; });
    EventHandler::RegisterEvent(g, character::events::Takedown, this, [this](eng::Vec3 f, eng::Vec3) {
      ++takedowns;
      lastForce = f;
    });
  }
};

class HealthTest : public testsupport::EngineTest {
 protected:
  // Every call makes a new scene and a new recorder, so pointers from an earlier call must not be
  // used again. The counters start at zero with the new recorder.
  Health* MakeCharacter(float health, float shield) {
    eng::GameObject* g = NewScene().CreateGameObject("Enemy");
    events = g->AddComponent<HealthEvents>();
    Health* h = g->AddComponent<Health>();
    h->SetHealthAmount(health);
    h->SetShieldAmount(shield);
    // Setting the starting amounts can itself raise reports; clearing them leaves only what the
    // test causes.
    events->health.clear();
    events->shield.clear();
    return h;
  }
  HealthEvents* events = nullptr;
};

TEST_F(HealthTest, DamageUsesTheShieldFirstAndReportsEachHealthChangeOnce) {
  struct Case {
    float health, shield, damage;
    float healthAfter, shieldAfter;
    size_t healthReports;
  };
  const Case cases[] = {
      {100, 0, 30, 70, 0, 1},     // no shield
      {100, 50, 30, 100, 20, 0},  // all soaked by the shield: the health did not change
      {100, 50, 80, 70, 0, 1},    // shield gone, the rest from the health
      {100, 0, 250, 0, 0, 1},     // never below zero
      {100, 0, 0, 100, 0, 0},     // nothing
      {100, 0, -20, 100, 0, 0},   // negative damage is not a heal
  };
  // In the third case, 80 damage meets a shield of 50: the shield drops to 0 and the other 30
  // takes the health from 100 to 70, with one health report.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "health " << c.health << " shield " << c.shield << " damage " << c.damage);
    Health* h = MakeCharacter(c.health, c.shield);
    h->Damage(c.damage, {1, 2, 3}, {0, 0, 5});
    EXPECT_FLOAT_EQ(h->HealthAmount(), c.healthAfter);
    EXPECT_FLOAT_EQ(h->ShieldAmount(), c.shieldAfter);
    // Must be an assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_EQ(events->health.size(), c.healthReports);
    if (c.healthReports) { EXPECT_FLOAT_EQ(events->health.back(), c.healthAfter); }
  }
}

TEST_F(HealthTest, DeathIsRaisedOnceAndHitsOnTheBodyReportZeroAgain) {
  Health* h = MakeCharacter(20, 0);
  h->Damage(15);
  EXPECT_TRUE(h->IsAlive());
  h->Damage(15);
  EXPECT_FALSE(h->IsAlive());
  EXPECT_EQ(events->deaths, 1);
  h->Damage(5);  // shooting the body
  EXPECT_EQ(events->deaths, 1);
  // 20 - 15 leaves 5, the next 15 stops at 0, and the hit on the body reports 0 once more without
  // a second death.
  EXPECT_EQ(events->health, (std::vector<float>{5, 0, 0}));
  EXPECT_FLOAT_EQ(h->Heal(50), 0);  // the dead are not healed
}

TEST_F(HealthTest, TheDeadThresholdIsTheSmallestPositiveFloat) {
  EXPECT_TRUE(character::IsDeadHealth(0));
  EXPECT_TRUE(character::IsDeadHealth(-3));
  EXPECT_TRUE(character::IsDeadHealth(1.401298e-45f));
  EXPECT_FALSE(character::IsDeadHealth(0.01f));
  // Twice the threshold is the very next float above it, so this pins the limit exactly: the
  // threshold itself is dead, one step up is alive.
  EXPECT_FALSE(character::IsDeadHealth(2 * 1.401298e-45f));
}

TEST_F(HealthTest, TakedownDamagesThenAsksForAKnockDownWithItsForce) {
  Health* h = MakeCharacter(100, 0);
  h->Takedown(12, {0, 1, 0}, {3000, 0, 0});
  EXPECT_FLOAT_EQ(h->HealthAmount(), 88);
  EXPECT_EQ(events->takedowns, 1);
  // A takedown counts as one ordinary hit as well, and its 12 damage takes the health from 100 to
  // 88.
  EXPECT_EQ(events->hits, 1);
  EXPECT_FLOAT_EQ(events->lastForce.x, 3000);
}

TEST_F(HealthTest, InstantDeathIgnoresTheShieldAndADisabledHealthTakesNothing) {
  Health* h = MakeCharacter(100, 80);
  h->SetEnabled(false);  // the hero is in a car
  h->Damage(500);
  h->InstantDeath();
  EXPECT_FLOAT_EQ(h->HealthAmount(), 100);
  EXPECT_EQ(events->hits, 0);
  h->SetEnabled(true);
  h->InstantDeath();
  EXPECT_FLOAT_EQ(h->HealthAmount(), 0);
  EXPECT_FLOAT_EQ(h->ShieldAmount(), 0);
  EXPECT_EQ(events->deaths, 1);
  // The single entry also shows that the two calls made while disabled reported nothing.
  EXPECT_EQ(events->health, std::vector<float>{0});
}

TEST_F(HealthTest, RespawnEventRestoresFullHealthAndTheCharacterCanDieAgain) {
  Health* h = MakeCharacter(100, 0);
  h->SetMaxHealth(60);  // lowers the current health to the new maximum
  EXPECT_FLOAT_EQ(h->HealthAmount(), 60);
  h->InstantDeath();
  // Respawning goes through the event bus instead of a method call, and refills to the lowered
  // maximum of 60, not the old 100.
  EventHandler::ExecuteEvent(h->gameObject(), character::events::Respawn);
  EXPECT_TRUE(h->IsAlive());
  EXPECT_FLOAT_EQ(h->HealthAmount(), 60);
  EXPECT_FLOAT_EQ(events->health.back(), 60);
  h->Damage(60);
  // The count includes the first death, so 2 means the respawn made a new death possible.
  EXPECT_EQ(events->deaths, 2);
}

TEST_F(HealthTest, HealingAndArmourStopAtTheirMaxima) {
  Health* h = MakeCharacter(30, 0);
  // Heal returns what was really added: 30 rises to 80, then only 20 fits below 100, then nothing.
  EXPECT_FLOAT_EQ(h->Heal(50), 50);
  EXPECT_FLOAT_EQ(h->Heal(50), 20);
  EXPECT_FLOAT_EQ(h->Heal(50), 0);
  EXPECT_FLOAT_EQ(h->AddShield(80), 80);
  EXPECT_FLOAT_EQ(h->AddShield(80), 20);  // maxShield 100
  // The reports carry the new totals, 80 and 100, while AddShield returned the amounts added, 80
  // and 20.
  EXPECT_EQ(events->shield, (std::vector<float>{80, 100}));
}

}  // namespace
