// The wreck: whoever sits in the car is killed (the hero) or thrown out (its AI driver), the
// wheels fly off sideways, the wreck burns and is removed 5 s later, the car count drops once,
// and the E key wrecks every awake car but no sleeping one.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/CarExplosionFX.h"
#include "game/vehicles/ExplodeCar.h"
#include "game/vehicles/VehicleOptimizer.h"
#include "packages/character/EventHandler.h"
#include "tests/game/vehicles/VehiclesFixture.h"

namespace {

using traffic::VehicleStatus;

class ExplodeCarTest : public testsupport::VehiclesTest {
 protected:
  void Wreck(eng::GameObject& car) { car.GetComponent<character::Health>()->Kill(); }
  game::ExplodeCar& WreckOf(eng::GameObject& car) { return *car.GetComponent<game::ExplodeCar>(); }
};

TEST_F(ExplodeCarTest, ExplodingTheDrivenCarTakesTheHeroOutAndKillsHim) {
  eng::GameObject* car = CarAtTheHero();
  Step(5);
  TouchIn();
  ASSERT_TRUE(drive->gettingOnCar);
  Wreck(*car);
  EXPECT_TRUE(WreckOf(*car).exploded);
  EXPECT_FALSE(drive->gettingOnCar);
  EXPECT_EQ(hero->transform().parent(), nullptr);
  EXPECT_FALSE(chase->enabled());
  EXPECT_TRUE(HeroHealth().enabled()) << "his parts are on again, so the kill lands";
  EXPECT_FALSE(HeroHealth().IsAlive());
}

// Who gets hurt by a car blowing up depends only on who sits in it.
struct Occupant {
  const char* name;
  VehicleStatus status;
  bool driverInside;  // the template's seated driver figure stays in the car
  bool driverThrown;  // expected: the figure lies outside as a loose body
};

class WreckOccupantTest : public ExplodeCarTest, public ::testing::WithParamInterface<Occupant> {};

TEST_P(WreckOccupantTest, OnlyWhoSitsInTheCarIsHandled) {
  const Occupant& o = GetParam();
  hero->transform().SetPosition({-30, 0.02f, 0});  // on foot, well away
  eng::GameObject* car = CarAtTheHero();
  auto* cc = car->GetComponent<game::CarComponents>();
  eng::Ref<eng::GameObject> driver = cc->driver;
  if (!o.driverInside) eng::DestroyImmediate(driver.Get());
  car->GetComponent<traffic::AIVehicle>()->vehicleStatus = o.status;
  Step(2);
  Wreck(*car);
  EXPECT_TRUE(HeroHealth().IsAlive());
  EXPECT_FALSE(drive->gettingOnCar);
  if (o.driverThrown) {
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->transform().parent(), nullptr);
    for (auto* body : driver->GetComponentsInChildren<eng::Rigidbody>(true)) EXPECT_FALSE(body->isKinematic);
  }
  if (!o.driverInside) { EXPECT_FALSE(driver); }
}

INSTANTIATE_TEST_SUITE_P(Cars, WreckOccupantTest,
                         ::testing::Values(Occupant{"AICar", VehicleStatus::AI, true, true},
                                           Occupant{"EmptyOn", VehicleStatus::EmptyOn, false, false},
                                           Occupant{"EmptyOff", VehicleStatus::EmptyOff, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second death (or Explode call) on a wreck does nothing: the count drops once.
TEST_F(ExplodeCarTest, ASecondDeathChangesNothing) {
  eng::GameObject* car = CarAtTheHero();
  traffic->currentVehicles = 5;
  Step(2);
  Wreck(*car);
  EXPECT_EQ(traffic->currentVehicles, 4);
  eng::Vec3 wheelAt = car->GetComponent<traffic::VehicleControl>()->carWheels.frontRight->transform().position();
  character::EventHandler::ExecuteEvent(*car, character::events::Death);
  WreckOf(*car).Explode();
  EXPECT_EQ(traffic->currentVehicles, 4);
  EXPECT_EQ(car->GetComponent<traffic::VehicleControl>()->carWheels.frontRight->transform().position(), wheelAt);
}

// Each wheel gets wheelForce × wheelForce (10,000 N with the defaults) for one physics step,
// right-hand wheels to the car's right and left-hand ones to its left; the body weighs 100 kg.
TEST_F(ExplodeCarTest, TheWheelsFlyOffSidewaysAndTheBodyBurns) {
  hero->transform().SetPosition({-30, 0.02f, 0});
  eng::GameObject* car = CarAtTheHero(90);  // facing +x: its right is -z
  Step(30);
  auto* control = car->GetComponent<traffic::VehicleControl>();
  traffic::VehicleWheels wheels = control->carWheels;
  game::ExplodeCar& wreck = WreckOf(*car);
  EXPECT_FLOAT_EQ(wreck.wheelForce, 100.0f);
  eng::Vec3 right = car->transform().right();
  Wreck(*car);
  Step(1);

  struct Wheel {
    const char* name;
    eng::GameObject* object;
    float side;  // +1 right, -1 left
  } table[] = {{"front right", wheels.frontRight.Get(), 1},
               {"front left", wheels.frontLeft.Get(), -1},
               {"back right", wheels.backRight.Get(), 1},
               {"back left", wheels.backLeft.Get(), -1}};
  for (const Wheel& w : table) {
    SCOPED_TRACE(w.name);
    ASSERT_NE(w.object, nullptr);
    EXPECT_EQ(w.object->transform().parent(), nullptr);
    EXPECT_NE(w.object->GetComponent<eng::BoxCollider>(), nullptr);
    auto* body = w.object->GetComponent<eng::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // 10,000 N over one 0.02 s step on a wheel of wheelMass kilograms.
    float expected = 100.0f * 100.0f * 0.02f / wreck.wheelMass;
    EXPECT_NEAR(eng::Dot(body->velocity(), right) * w.side, expected, 0.15f * expected);
  }
  auto* body = car->GetComponent<eng::Rigidbody>();
  EXPECT_FLOAT_EQ(body->mass, 100.0f);
  EXPECT_FALSE(control->enabled());
  EXPECT_FALSE(car->GetComponent<game::CarComponents>()->enabled());
  EXPECT_FALSE(car->GetComponent<traffic::AIVehicle>()->enabled());
  EXPECT_EQ(car->GetComponent<game::VehicleOptimizer>(), nullptr);
  for (auto* light : car->GetComponentsInChildren<eng::Light>(true)) EXPECT_FALSE(light->enabled());
  auto* bodyShape = car->transform().Find("Body");
  ASSERT_NE(bodyShape, nullptr);
  EXPECT_EQ(bodyShape->gameObject().GetComponent<eng::MeshRenderer>()->sharedMaterial(), wreck.burnedMaterial);
  EXPECT_TRUE(car->GetComponent<game::CarExplosionFX>()->burst());
  EXPECT_TRUE(car->transform().Find("Fire")->gameObject().activeSelf());

  eng::Ref<eng::GameObject> wreckRef(car), wheelRef(wheels.backLeft.Get());
  Step(static_cast<int>(4.8f * 60));
  EXPECT_TRUE(wreckRef);
  Step(30);
  EXPECT_FALSE(wreckRef);
  EXPECT_FALSE(wheelRef);
}

TEST_F(ExplodeCarTest, AWheelThatAlreadyHasABodyGetsNoForce) {
  eng::GameObject* car = CarAtTheHero();
  Step(2);
  eng::GameObject* wheel = car->GetComponent<traffic::VehicleControl>()->carWheels.frontLeft.Get();
  auto* own = wheel->AddComponent<eng::Rigidbody>();
  own->useGravity = false;
  WreckOf(*car).AddWheelForce(*wheel, {0, 0, 100});
  Step(1);
  EXPECT_LT(own->velocity().Length(), 1e-3f);
  EXPECT_EQ(wheel->transform().parent(), nullptr);
}

// Low health: the engine steams below a third of the car's health, and stops once it blows up.
TEST_F(ExplodeCarTest, TheEngineSteamsBelowAThirdOfItsHealth) {
  eng::GameObject* car = CarAtTheHero();
  Step(2);
  auto* health = car->GetComponent<character::Health>();
  eng::GameObject& steam = *WreckOf(*car).steamFX;
  health->Damage(health->maxHealth * 0.6f);
  EXPECT_FALSE(steam.activeSelf());
  health->Damage(health->maxHealth * 0.1f);
  EXPECT_TRUE(steam.activeSelf());
  health->Damage(health->maxHealth);
  EXPECT_FALSE(steam.activeSelf());
}

// E hits every awake car for 1000; a car asleep (its ExplodeCar off) is spared.
TEST_F(ExplodeCarTest, TheEKeyWrecksAwakeCarsAndSparesSleepingOnes) {
  hero->transform().SetPosition({-30, 0.02f, 0});
  eng::GameObject* awake =
      eng::Instantiate(eng::TemplateRef::Named("cars/sedan"), {0, 0.45f, 10}, eng::Quat::Identity());
  eng::GameObject* asleep =
      eng::Instantiate(eng::TemplateRef::Named("cars/van"), {10, 0.45f, 10}, eng::Quat::Identity());
  Step(2);
  // Visibility is not the question here: one car is awake, the other asleep.
  eng::DestroyImmediate(awake->GetComponent<game::VehicleOptimizer>());
  auto* sleeper = asleep->GetComponent<game::VehicleOptimizer>();
  sleeper->SetVehicleActive(false);
  sleeper->SetEnabled(false);  // stays asleep whatever the camera sees
  awake->GetComponent<game::ExplodeCar>()->SetEnabled(true);
  Press(eng::Key::E);
  EXPECT_TRUE(WreckOf(*awake).exploded);
  EXPECT_FALSE(WreckOf(*asleep).exploded);
  auto* spared = asleep->GetComponent<character::Health>();
  EXPECT_FLOAT_EQ(spared->HealthAmount(), spared->maxHealth);
}

// The blast hurts whoever stands near the car, less the farther they are, and pushes loose
// bodies away; it never reaches beyond its radius.
TEST_F(ExplodeCarTest, TheBlastHurtsWhoStandsNearAndPushesLooseBodies) {
  hero->transform().SetPosition({-1.2f, 0.02f, 0});  // beside the car's door side
  eng::GameObject* car = CarAtTheHero();
  KeepAwake(*car);
  auto bystander = [&](const eng::Vec3& at) {
    eng::GameObject* b = scene->CreateGameObject("Bystander");
    b->transform().SetPosition(at);
    b->AddComponent<eng::BoxCollider>()->size = {0.5f, 1.8f, 0.5f};
    auto* h = b->AddComponent<character::Health>();
    h->maxHealth = h->currentHealth = 20;
    return h;
  };
  character::Health* near = bystander({3.5f, 0.9f, 2.5f});
  character::Health* far = bystander({30, 0.9f, 0});
  eng::GameObject* crate = scene->CreateGameObject("Crate");
  crate->transform().SetPosition({1.35f, 0.5f, 4.0f});
  crate->AddComponent<eng::BoxCollider>();
  auto* crateBody = crate->AddComponent<eng::Rigidbody>();
  crateBody->mass = 20;
  Step(5);
  Wreck(*car);
  Step(2);
  float hero = HeroHealth().HealthAmount();
  EXPECT_LT(hero, 60.0f) << "standing at the car, badly hurt";
  EXPECT_GT(hero, 0.0f) << "but alive: only the one inside dies for sure";
  EXPECT_FALSE(near->IsAlive()) << "a bystander a few metres off falls";
  EXPECT_FLOAT_EQ(far->HealthAmount(), 20.0f);
  EXPECT_GT(crateBody->velocity().z, 1.0f) << "pushed away from the car";
}

}  // namespace
