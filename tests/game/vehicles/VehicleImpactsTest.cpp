// What a car's hit does: enemies knocked down above 3 m/s (any car), props knocked loose by the
// hero's car only, cars hit shaken and this car damped; the crash sound by its volume rule.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/population/InteractableObject.h"
#include "game/vehicles/VehicleImpacts.h"
#include "packages/character/EventHandler.h"
#include "packages/character/KnockDownReaction.h"
#include "tests/game/vehicles/VehiclesFixture.h"

namespace {

using traffic::VehicleStatus;

class VehicleImpactsTest : public testsupport::VehiclesTest {
 protected:
  void SetUp() override {
    VehiclesTest::SetUp();
    hero->transform().SetPosition({-30, 0.02f, 0});
    car = eng::Instantiate(eng::TemplateRef::Named("cars/compact"), {0, 0.45f, 0}, eng::Quat::Identity());
    control = car->GetComponent<traffic::VehicleControl>();
    impacts = car->GetComponent<game::VehicleImpacts>();
    KeepAwake(*car);
    Step(2);
  }
  // An enemy as the levels make them: tagged on its root, the hit landing on a body part.
  eng::GameObject* Enemy(eng::GameObject** part) {
    eng::GameObject* e = scene->CreateGameObject("Enemy");
    e->tag = "Enemy";
    e->transform().SetPosition({0, 0, 5});
    e->AddComponent<character::Health>()->maxHealth = 100;
    e->AddComponent<character::KnockDownReaction>();
    *part = scene->CreateGameObject("Torso", &e->transform());
    return e;
  }
  eng::GameObject* Prop() {
    eng::GameObject* p = scene->CreateGameObject("Hydrant");
    p->tag = "Interactable";
    p->transform().SetPosition({0, 0.5f, 8});
    p->SetStatic(true);
    return p;
  }
  void Hit(eng::GameObject& touched, const eng::Vec3& velocity, const eng::Vec3& relative = {}) {
    impacts->OnImpact(*control, touched, velocity, relative);
  }
  eng::GameObject* car = nullptr;
  traffic::VehicleControl* control = nullptr;
  game::VehicleImpacts* impacts = nullptr;
};

// The knock-down needs more than 3.0 m/s, from an AI car or the hero's; the damage is the
// speed and the push 3000 along the car's travel.
//
// Every row's car travels along (2, 1, 2), scaled to the row's speed. That vector is exactly
// 3 long and its squares and their sum are exact in float, so the row at 3.0 hands the rule a
// velocity whose length is exactly 3.0 on every processor, whether or not the compiler fuses the
// multiply-adds of the length (GCC does on arm64, not on x86-64). A direction such as
// (0.6, 0, 0.8) times 3 is not: its float components are slightly longer than 3, and only
// unfused rounding brings the length back down to 3.0.
const eng::Vec3 kTravel{2, 1, 2};
constexpr float kTravelLength = 3;

struct Takedown {
  const char* name;
  float speed;
  VehicleStatus driver;
  bool knocksDown;
};
// Test names show the row's name, not the row's bytes (which hold a pointer).
void PrintTo(const Takedown& t, std::ostream* os) { *os << t.name; }

class TakedownTest : public VehicleImpactsTest, public ::testing::WithParamInterface<Takedown> {};

TEST_P(TakedownTest, KnocksAnEnemyDownOnlyAboveThreeMetresASecond) {
  const Takedown& t = GetParam();
  car->GetComponent<traffic::AIVehicle>()->vehicleStatus = t.driver;
  eng::GameObject* part = nullptr;
  eng::GameObject* enemy = Enemy(&part);
  eng::Vec3 pushed;
  character::EventHandler::RegisterEvent(*enemy, character::events::Takedown, impacts,
                                         [&](eng::Vec3 force, eng::Vec3) { pushed = force; });
  eng::Vec3 travel = kTravel * (t.speed / kTravelLength);
  if (t.speed == game::VehicleImpacts::kTakedownSpeed) {
    ASSERT_EQ(travel.Length(), game::VehicleImpacts::kTakedownSpeed) << "the boundary row must hit at the threshold";
  }
  Hit(*part, travel);
  auto* health = enemy->GetComponent<character::Health>();
  auto* reaction = enemy->GetComponent<character::KnockDownReaction>();
  if (t.knocksDown) {
    EXPECT_NEAR(health->HealthAmount(), 100 - t.speed, 1e-3f);
    EXPECT_EQ(reaction->knockDowns(), 1);
    EXPECT_NEAR(pushed.x, 2000, 0.5f);
    EXPECT_NEAR(pushed.y, 1000, 0.5f);
    EXPECT_NEAR(pushed.z, 2000, 0.5f);
  } else {
    EXPECT_FLOAT_EQ(health->HealthAmount(), 100);
    EXPECT_EQ(reaction->knockDowns(), 0);
  }
  EXPECT_EQ(part->GetComponent<game::InteractableObject>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TakedownTest,
                         ::testing::Values(Takedown{"Slow", 2.0f, VehicleStatus::AI, false},
                                           Takedown{"ExactlyThree", 3.0f, VehicleStatus::Player, false},
                                           Takedown{"JustAbove", 3.01f, VehicleStatus::AI, true},
                                           Takedown{"HeroAtSpeed", 12.0f, VehicleStatus::Player, true},
                                           Takedown{"AIAtSpeed", 12.0f, VehicleStatus::AI, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An enemy part that is also tagged as a prop still counts as the enemy: never a prop hit.
TEST_F(VehicleImpactsTest, HittingAnEnemyNeverCountsAsHittingAProp) {
  car->GetComponent<traffic::AIVehicle>()->vehicleStatus = VehicleStatus::Player;
  eng::GameObject* part = nullptr;
  Enemy(&part);
  part->tag = "Interactable";
  Hit(*part, {0, 0, 2});
  EXPECT_EQ(part->GetComponent<game::InteractableObject>(), nullptr);
}

TEST_F(VehicleImpactsTest, AnAICarLeavesPropsStillTheHerosCarKnocksThemLooseEachHit) {
  eng::GameObject* prop = Prop();
  Hit(*prop, {0, 0, 9});
  EXPECT_EQ(prop->GetComponent<game::InteractableObject>(), nullptr);
  EXPECT_EQ(prop->GetComponent<eng::Rigidbody>(), nullptr);
  EXPECT_TRUE(prop->isStatic());

  car->GetComponent<traffic::AIVehicle>()->vehicleStatus = VehicleStatus::Player;
  Hit(*prop, {0, 0, 9});
  auto* loose = prop->GetComponent<game::InteractableObject>();
  ASSERT_NE(loose, nullptr);
  EXPECT_TRUE(loose->isInteract);
  EXPECT_NE(prop->GetComponent<eng::Rigidbody>(), nullptr);
  EXPECT_FALSE(prop->isStatic());

  loose->SetEnabled(false);  // as after a reset out of view
  Hit(*prop, {0, 0, 9});
  EXPECT_TRUE(loose->enabled());
  EXPECT_EQ(prop->GetComponents<game::InteractableObject>().size(), 1u);
}

// Car on car: the other car's tyres skid by the closing speed (at most 10); this car keeps
// half its spin about the vertical, reversed and halved about the others, and half its bounce.
TEST_F(VehicleImpactsTest, ACarHitShakesTheOtherCarAndDampsThisOne) {
  eng::GameObject* other =
      eng::Instantiate(eng::TemplateRef::Named("cars/sedan"), {0, 0.45f, 12}, eng::Quat::Identity());
  auto* otherControl = other->GetComponent<traffic::VehicleControl>();
  KeepAwake(*other);
  Step(1);
  auto* body = car->GetComponent<eng::Rigidbody>();
  struct Case {
    eng::Vec3 relative;
    float skid;
  } cases[] = {{{0, 0, 4}, 4}, {{3, 0, 30}, 10}, {{0, 0, 0}, 0}};
  for (const Case& c : cases) {
    body->SetVelocity({2, 4, 6});
    body->SetAngularVelocity({1, 2, 3});
    Hit(other->transform().Find("Cabin")->gameObject(), {2, 4, 6}, c.relative);
    EXPECT_NEAR(otherControl->skidAmount, c.skid, 1e-4f);
    eng::Vec3 v = body->velocity(), w = body->angularVelocity();
    EXPECT_NEAR(v.x, 2, 1e-3f);
    EXPECT_NEAR(v.y, 2, 1e-3f);
    EXPECT_NEAR(v.z, 6, 1e-3f);
    EXPECT_NEAR(w.x, -0.5f, 1e-3f);
    EXPECT_NEAR(w.y, 1, 1e-3f);
    EXPECT_NEAR(w.z, -1.5f, 1e-3f);
  }
}

// The crash sound: volume speed / 10 in [0.1, 1]; one already playing is left alone.
TEST_F(VehicleImpactsTest, TheCrashSoundFollowsItsVolumeRuleAndIsNotRestarted) {
  eng::AudioSource& sound = *control->crashSound;
  struct Case {
    float speed, volume;
  } cases[] = {{0.5f, 0.1f}, {4, 0.4f}, {25, 1.0f}};
  for (const Case& c : cases) {
    sound.Stop();
    control->PlayCrashSound(c.speed);
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_NEAR(sound.volume, c.volume, 1e-5f);
  }
  Step(3);
  float into = sound.time();
  EXPECT_GT(into, 0);
  control->PlayCrashSound(2);
  EXPECT_NEAR(sound.volume, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(sound.time(), into);
}

// End to end: a car driven into a standing enemy knocks him down through its collision.
TEST_F(VehicleImpactsTest, ARealHitKnocksTheEnemyDown) {
  eng::GameObject* part = nullptr;
  eng::GameObject* enemy = Enemy(&part);
  eng::DestroyImmediate(part);
  enemy->transform().SetPosition({0, 0, 9});
  auto* capsule = enemy->AddComponent<eng::CapsuleCollider>();
  capsule->radius = 0.4f;
  capsule->height = 1.85f;
  capsule->center = {0, 0.93f, 0};
  auto* body = enemy->AddComponent<eng::Rigidbody>();
  body->isKinematic = true;
  car->GetComponent<traffic::AIVehicle>()->vehicleStatus = VehicleStatus::Player;
  car->GetComponent<eng::Rigidbody>()->SetVelocity({0, 0, 8});
  for (int i = 0; i < 120 && enemy->GetComponent<character::KnockDownReaction>()->knockDowns() == 0; ++i) {
    control->SetDriveInput(traffic::DriveInput{0, 1, 0, false});
    Step();
  }
  EXPECT_EQ(enemy->GetComponent<character::KnockDownReaction>()->knockDowns(), 1);
  EXPECT_LT(enemy->GetComponent<character::Health>()->HealthAmount(), 100);
}

// A real hit at speed on a street prop: the prop flies off ahead and the hero's car hardly slows.
TEST_F(VehicleImpactsTest, ThePropFliesAndTheCarBarelySlows) {
  struct Row {
    const char* kind;
    float height;  // of its centre above the ground, as the levels stand it
  };
  for (Row r : {Row{"city/hydrant", 0.4f}, Row{"city/litter_bin", 0.35f}, Row{"city/bench", 0.275f},
                Row{"city/bollard", 0.45f}}) {
    SCOPED_TRACE(r.kind);
    eng::GameObject* prop = eng::Instantiate(eng::TemplateRef::Named(r.kind), {0, r.height, 14}, eng::Quat::Identity());
    car->transform().SetPositionAndRotation({0, 0.45f, 0}, eng::Quat::Identity());
    car->GetComponent<traffic::AIVehicle>()->vehicleStatus = VehicleStatus::Player;
    auto* body = car->GetComponent<eng::Rigidbody>();
    body->SetVelocity({0, 0, 14});
    body->SetAngularVelocity({});
    eng::Vec3 propStart = prop->transform().position();
    for (int i = 0; i < 90; ++i) {
      control->SetDriveInput(traffic::DriveInput{});
      Step();
    }
    EXPECT_GT(body->velocity().z, 11.0f) << "the car's speed after the hit";
    EXPECT_GT(car->transform().position().z, 20.0f) << "the car went on past where the prop stood";
    EXPECT_GT(Distance(prop->transform().position(), propStart), 5.0f) << "the prop flew";
    scene->DestroyImmediate(*prop);
  }
}

}  // namespace
