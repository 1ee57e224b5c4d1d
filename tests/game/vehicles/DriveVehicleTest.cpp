// Boarding and leaving: the hero gets into a car at its door handle (thrown-out driver, his
// parts off, the chase camera on), with the keyboard's F or the on-screen buttons, and gets out
// upright beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/mission/ScreenFlow.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/ExplodeCar.h"
#include "packages/character/AnimatorMonitor.h"
#include "packages/character/CharacterIK.h"
#include "packages/character/CharacterLocomotion.h"
#include "packages/character/Footsteps.h"
#include "packages/character/Inventory.h"
#include "packages/character/InventoryHandler.h"
#include "packages/character/ItemHandler.h"
#include "packages/character/LocomotionHandler.h"
#include "packages/character/PlayerInput.h"
#include "packages/traffic/TwoWheelerBalance.h"
#include "tests/game/vehicles/VehiclesFixture.h"

namespace {

using traffic::VehicleStatus;

class DriveVehicleTest : public testsupport::VehiclesTest {
 protected:
  void ExpectDriving(eng::GameObject& car) {
    auto* cc = car.GetComponent<game::CarComponents>();
    EXPECT_TRUE(drive->gettingOnCar);
    EXPECT_EQ(hero->transform().parent(), &cc->sitPoint->transform());
    EXPECT_LT(eng::Distance(hero->transform().position(), cc->sitPoint->transform().position()), 1e-3f);
    EXPECT_EQ(car.GetComponent<traffic::AIVehicle>()->vehicleStatus, VehicleStatus::Player);
    EXPECT_TRUE(chase->enabled());
    EXPECT_EQ(chase->target.Get(), &car);
    EXPECT_FALSE(traffic->playerCamera->enabled());
    EXPECT_FALSE(getIn->activeSelf());
    auto* animator = hero->GetComponent<eng::Animator>();
    EXPECT_TRUE(animator->GetBool("DriveCar"));
    EXPECT_FLOAT_EQ(animator->GetFloat("CarStatus"), 1.0f);
  }
  void ExpectOnFoot(eng::GameObject& car) {
    EXPECT_FALSE(drive->gettingOnCar);
    EXPECT_EQ(hero->transform().parent(), nullptr);
    EXPECT_EQ(car.GetComponent<traffic::AIVehicle>()->vehicleStatus, VehicleStatus::EmptyOn);
    EXPECT_FALSE(chase->enabled());
    EXPECT_TRUE(traffic->playerCamera->enabled());
    EXPECT_FALSE(hero->GetComponent<eng::Animator>()->GetBool("DriveCar"));
  }
};

// With and without an AI driver in the car: one is thrown out as a loose body, the other case
// throws nobody, and either way the hero ends up in the seat.
class BoardingTest : public DriveVehicleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BoardingTest, BoardsACarWithOrWithoutItsDriver) {
  bool withDriver = GetParam();
  eng::GameObject* car = CarAtTheHero();
  auto* cc = car->GetComponent<game::CarComponents>();
  eng::GameObject* driver = cc->driver.Get();
  ASSERT_NE(driver, nullptr);
  if (!withDriver) {
    eng::DestroyImmediate(driver);
    car->GetComponent<traffic::AIVehicle>()->vehicleStatus = VehicleStatus::EmptyOn;
  }
  Step(5);
  EXPECT_TRUE(getIn->activeSelf()) << "the get-in button shows at the door handle";
  TouchIn();
  ExpectDriving(*car);
  EXPECT_FALSE(cc->driver);
  if (withDriver) {
    eng::Ref<eng::GameObject> thrown(driver);
    ASSERT_TRUE(thrown) << "the driver lies beside the car until removed";
    EXPECT_EQ(driver->transform().parent(), nullptr);
    for (auto* body : driver->GetComponentsInChildren<eng::Rigidbody>(true)) EXPECT_FALSE(body->isKinematic);
    for (auto* collider : driver->GetComponentsInChildren<eng::Collider>(true)) EXPECT_TRUE(collider->enabled());
    EXPECT_GT(eng::Distance(driver->transform().position(), hero->transform().position()), 0.8f);
    Step(static_cast<int>(5.2f * 60));
    EXPECT_FALSE(thrown) << "removed 5 s after it was thrown out";
  }
}

INSTANTIATE_TEST_SUITE_P(Cars, BoardingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithDriver" : "Empty"; });

// F acts on each press: a press boards, F held on afterwards keeps the hero in, the next press
// gets him out, and a press away from any car does nothing later.
TEST_F(DriveVehicleTest, KeyboardModeBoardsAndLeavesOnEachPressOfF) {
  hub->controlMode = traffic::ControlMode::Simple;
  eng::GameObject* car = CarAtTheHero();
  Step(2);
  eng::Input::QueueKey(eng::Key::F, true);
  Step(3);
  ExpectDriving(*car);
  Step(30);
  ExpectDriving(*car);  // still held: stays in
  eng::Input::QueueKey(eng::Key::F, false);
  Step(2);
  Press(eng::Key::F);
  ExpectOnFoot(*car);
  EXPECT_FALSE(hub->driving);
}

TEST_F(DriveVehicleTest, APressAwayFromTheCarIsNotKeptForLater) {
  hub->controlMode = traffic::ControlMode::Simple;
  hero->transform().SetPosition({-20, 0.02f, 0});
  eng::GameObject* car = CarAtTheHero();
  Step(2);
  Press(eng::Key::F);
  Step(5);
  hero->transform().SetPosition({0, 0.02f, 0});
  Step(10);
  EXPECT_FALSE(drive->gettingOnCar);
  EXPECT_TRUE(getIn->activeSelf());
  EXPECT_EQ(car->GetComponent<traffic::AIVehicle>()->vehicleStatus, VehicleStatus::AI);
}

// Touch mode: in while the driving request stays set, out on the frame after it is cleared.
TEST_F(DriveVehicleTest, TouchModeStaysInWhileTheRequestHoldsAndLeavesTheFrameAfter) {
  eng::GameObject* car = CarAtTheHero();
  Step(2);
  TouchIn();
  Step(120);
  ExpectDriving(*car);
  hub->GetOutButtonEvent();
  Step();
  ExpectOnFoot(*car);
}

// The F key is a developer key in every level, also in touch mode: it stands for the buttons.
TEST_F(DriveVehicleTest, FInTouchModeActsLikeTheButtons) {
  eng::GameObject* car = CarAtTheHero();
  Step(2);
  Press(eng::Key::F);
  Step();
  ExpectDriving(*car);
  EXPECT_TRUE(hub->driving);
  Step(10);
  ExpectDriving(*car);
  Press(eng::Key::F);
  ExpectOnFoot(*car);
}

// Whatever way the car faces (or lies), the hero gets out standing upright.
struct Heading {
  const char* name;
  float heading;
  eng::Vec3 tilt;  // degrees the car is turned to while he sits in it (none: left as it stands)
};

class LeavingTest : public DriveVehicleTest, public ::testing::WithParamInterface<Heading> {};

TEST_P(LeavingTest, LeavesUprightWhateverTheCarsHeading) {
  const Heading& c = GetParam();
  eng::GameObject* car = CarAtTheHero(c.heading);
  Step(2);
  TouchIn();
  ASSERT_TRUE(drive->gettingOnCar);
  if (c.tilt.SqrLength() > 0) car->transform().SetRotation(eng::Quat::Euler(c.tilt));
  Step();
  TouchOut();
  ExpectOnFoot(*car);
  eng::Quat r = hero->transform().rotation();
  EXPECT_NEAR(r.x, 0, 1e-5f);
  EXPECT_NEAR(r.y, 0, 1e-5f);
  EXPECT_NEAR(r.z, 0, 1e-5f);
  EXPECT_NEAR(std::abs(r.w), 1, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Headings, LeavingTest,
                         ::testing::Values(Heading{"North", 0, {}}, Heading{"East", 90, {}}, Heading{"South", 180, {}},
                                           Heading{"SouthWest", -135, {}}, Heading{"OnItsSide", 30, {0, 30, 80}},
                                           Heading{"NoseDown", 0, {35, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// While he drives, the hero's parts are off (health, inventory, input, movement, collider, the
// navigation obstacle; the body kinematic) and the aim lock is released; leaving turns them on.
TEST_F(DriveVehicleTest, WhileDrivingHisPartsAreOffAndTheAimLockIsReleased) {
  auto* movement = hero->GetComponent<character::CharacterLocomotion>();
  movement->alwaysAim = true;
  eng::GameObject* car = CarAtTheHero();
  Step(2);
  TouchIn();
  ExpectDriving(*car);
  game::CharacterComponents& parts = drive->characterComponents;
  const eng::Component* switched[] = {parts.uInput.Get(),
                                      parts.monitor.Get(),
                                      parts.controller.Get(),
                                      parts.controllerHandler.Get(),
                                      parts.inventory.Get(),
                                      parts.inventoryHandler.Get(),
                                      parts.footsteps.Get(),
                                      parts.itemHandler.Get(),
                                      parts.characterIK.Get(),
                                      parts.health.Get(),
                                      parts.myNavMeshObstacle.Get(),
                                      parts.myCollider.Get()};
  for (const eng::Component* part : switched) {
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(part->enabled()) << part->ClassName();
  }
  EXPECT_TRUE(parts.myRigidbody->isKinematic);
  EXPECT_FALSE(movement->alwaysAim);

  // Off means off: a shot at the driver changes nothing.
  HeroHealth().Damage(30);
  EXPECT_FLOAT_EQ(HeroHealth().HealthAmount(), 100);

  TouchOut();
  for (const eng::Component* part : switched) EXPECT_TRUE(part->enabled()) << part->ClassName();
  EXPECT_FALSE(parts.myRigidbody->isKinematic);
}

// A two-wheeler is ridden as a car is driven: the hero sits astride (recorded as riding a
// two-wheeler), the throttle takes it down the street upright, and he gets off on his feet.
TEST_F(DriveVehicleTest, TheHeroRidesTheMotorbikeAndGetsOff) {
  eng::GameObject* bike = CarAtTheHero(0, "cars/motorbike");
  KeepAwake(*bike);
  ASSERT_NE(bike->GetComponent<game::BikeComponents>(), nullptr);
  Step(5);
  EXPECT_TRUE(getIn->activeSelf());
  TouchIn();
  ExpectDriving(*bike);
  EXPECT_TRUE(drive->gettingOnBike);
  EXPECT_EQ(drive->bikeComponents.Get(), bike->GetComponent<game::BikeComponents>());
  EXPECT_EQ(drive->m_BikeControl.Get(), bike->GetComponent<traffic::VehicleControl>());

  hub->controlMode = traffic::ControlMode::Simple;
  eng::Vec3 start = bike->transform().position();
  eng::Input::QueueKey(eng::Key::W, true);
  Step(180);
  eng::Input::QueueKey(eng::Key::W, false);
  float ridden = eng::Distance(eng::Flat(bike->transform().position()), eng::Flat(start));
  EXPECT_GT(ridden, 8.0f) << "three seconds of throttle";
  EXPECT_GT(eng::Dot(bike->transform().up(), eng::Vec3::Up()), 0.95f) << "it stays upright";
  Step(120);  // rolls to a stop
  EXPECT_GT(eng::Dot(bike->transform().up(), eng::Vec3::Up()), 0.95f) << "and stands when stopped";

  hub->controlMode = traffic::ControlMode::Touch;
  TouchOut();
  ExpectOnFoot(*bike);
  EXPECT_FALSE(drive->gettingOnBike);
  EXPECT_LT(std::fabs(hero->transform().position().y), 0.3f) << "on his feet on the ground";
}

// A motorbike standing at the kerb's edge (its right pair of wheels 0.2 up on the pavement, which
// tilts the wheels' line by some 24 degrees) is held up by its rider's balance and, once off the
// kerb, stands straight again; without the balance it leans on past the kerb's tilt.
class MotorbikeOnTheKerbTest : public DriveVehicleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MotorbikeOnTheKerbTest, StandsUprightOnlyWithItsBalance) {
  bool balanced = GetParam();
  eng::GameObject* kerb = scene->CreateGameObject("Kerb");
  kerb->transform().SetPosition({6.0f, 0.1f, 0});
  kerb->AddComponent<eng::BoxCollider>()->size = {10, 0.2f, 10};  // its edge runs along x = 1
  eng::GameObject* bike =
      eng::Instantiate(eng::TemplateRef::Named("cars/motorbike"), {1.0f, 0.6f, 0}, eng::Quat::Identity());
  KeepAwake(*bike);
  if (!balanced) eng::DestroyImmediate(bike->GetComponent<traffic::TwoWheelerBalance>());
  auto lean = [&] { return std::acos(std::clamp(eng::Dot(bike->transform().up(), eng::Vec3::Up()), -1.0f, 1.0f)) / eng::kDeg2Rad; };
  Step(180);
  float onTheKerb = lean();
  kerb->transform().SetPosition({6.0f, -5.0f, 0});  // the kerb is gone: flat street under both wheels
  Step(180);
  float offTheKerb = lean();
  if (balanced) {
    EXPECT_LT(onTheKerb, 26.0f);
    EXPECT_LT(offTheKerb, 3.0f);
  } else {
    EXPECT_GT(onTheKerb, 28.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Balance, MotorbikeOnTheKerbTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "balanced" : "unbalanced"; });

// Walking away from the door hides the button again.
TEST_F(DriveVehicleTest, WalkingAwayFromTheHandleHidesTheButton) {
  CarAtTheHero();
  Step(5);
  EXPECT_TRUE(getIn->activeSelf());
  hero->transform().SetPosition({-10, 0.02f, 0});
  Step(3);
  EXPECT_FALSE(getIn->activeSelf());
  EXPECT_FALSE(drive->gettingOnCar);
}

// A screen flow that holds the play (a panel up), as the level's screens do after a death.
class HeldPlay : public eng::Component, public game::ScreenFlow {
 public:
  void OnGameOver(bool, float) override {}
  void RestartGame() override {}
  bool PlayHeld() const override { return true; }
};

// What may not be boarded, or by whom: the GET IN offer stays hidden and neither F nor the
// button seats the hero.
struct RefusalCase {
  const char* name;
  void (*set)(eng::Scene& scene, eng::GameObject& car);
};

class BoardingRefusedTest : public DriveVehicleTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BoardingRefusedTest, NoOfferAndNoSeat) {
  for (bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "touch" : "keyboard");
    eng::GameObject* car = CarAtTheHero();
    KeepAwake(*car);
    Step(2);
    GetParam().set(*scene, *car);
    Step(3);
    EXPECT_FALSE(getIn->activeSelf()) << "no GET IN offer";
    if (touch) {
      hub->controlMode = traffic::ControlMode::Touch;
      hub->GetInButtonEvent();
      Step(3);
    } else {
      hub->controlMode = traffic::ControlMode::Simple;
      Press(eng::Key::F);
      Step(2);
    }
    EXPECT_FALSE(drive->gettingOnCar);
    EXPECT_NE(hero->transform().parent() ? &hero->transform().root() : nullptr, &car->transform());
    EXPECT_FALSE(getIn->activeSelf());
    scene->DestroyImmediate(*car);
    for (HeldPlay* held : scene->FindObjectsOfType<HeldPlay>()) scene->DestroyImmediate(held->gameObject());
    if (!HeroHealth().IsAlive()) return;  // a dead hero stays dead: one round is enough
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoardingRefusedTest,
    ::testing::Values(
        RefusalCase{"a_wreck", [](eng::Scene&, eng::GameObject& car) {
                      car.GetComponent<game::ExplodeCar>()->Explode();
                    }},
        RefusalCase{"a_car_with_no_health_left", [](eng::Scene&, eng::GameObject& car) {
                      car.GetComponent<character::Health>()->invincible = false;
                      car.GetComponent<game::ExplodeCar>()->SetEnabled(false);  // dead but not yet blown up
                      car.GetComponent<character::Health>()->InstantDeath();
                    }},
        RefusalCase{"by_a_dead_hero", [](eng::Scene& s, eng::GameObject&) {
                      s.FindWithTag("Player")->GetComponent<character::Health>()->InstantDeath();
                    }},
        RefusalCase{"under_a_panel", [](eng::Scene& s, eng::GameObject&) {
                      s.CreateGameObject("Screens")->AddComponent<HeldPlay>();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// F pressed in the very frame the hero's car is wrecked: he is killed beside it, never seated
// again in the wreck, and outlives it when it is removed.
TEST_F(DriveVehicleTest, APressAsTheCarIsWreckedLeavesTheHeroDeadBesideIt) {
  hub->controlMode = traffic::ControlMode::Simple;
  eng::GameObject* car = CarAtTheHero();
  KeepAwake(*car);
  Step(2);
  Press(eng::Key::F);
  ExpectDriving(*car);
  eng::Input::QueueKey(eng::Key::F, true);
  car->GetComponent<game::ExplodeCar>()->Explode();
  Step(3);
  eng::Input::QueueKey(eng::Key::F, false);
  Step(2);
  EXPECT_FALSE(drive->gettingOnCar);
  EXPECT_FALSE(HeroHealth().IsAlive());
  eng::Ref<eng::GameObject> wreck(car);
  Step(60 * 6);
  EXPECT_FALSE(wreck) << "the wreck is removed";
  ASSERT_NE(scene->FindWithTag("Player"), nullptr) << "the hero is not removed with it";
  EXPECT_EQ(hero->transform().parent() == nullptr || !hero->transform().root().gameObject().CompareTag("Vehicle"), true);
}

// Where he stands after getting out: beside the door, or, with the door against a wall or another
// car, on the ground on the free side; never on the roof.
struct StandingSpot {
  const char* name;
  bool wallAtTheDoor;
  bool carOnTheOtherSide;
  float expectedSide;  // car-local x sign of where he stands: the door's side -1, the other +1, 0 either end
};

class LeavingSpotTest : public DriveVehicleTest, public ::testing::WithParamInterface<StandingSpot> {};

TEST_P(LeavingSpotTest, StandsOnTheGroundOnAFreeSide) {
  const StandingSpot& c = GetParam();
  eng::GameObject* car = CarAtTheHero();
  KeepAwake(*car);
  Step(2);
  Press(eng::Key::F);
  ExpectDriving(*car);
  // The door is on the car's left (world -x); the car's body spans x 0.5 to 2.2.
  if (c.wallAtTheDoor) {
    eng::GameObject* wall = scene->CreateGameObject("Wall");
    wall->transform().SetPosition({0.15f, 1.5f, 0});
    wall->AddComponent<eng::BoxCollider>()->size = {0.5f, 3, 12};
  }
  if (c.carOnTheOtherSide) KeepAwake(*eng::Instantiate(eng::TemplateRef::Named("cars/van"), {3.5f, 0.5f, 0}, {}));
  Step(30);
  Press(eng::Key::F);
  ExpectOnFoot(*car);
  Step(60);
  eng::Vec3 p = hero->transform().position();
  EXPECT_LT(p.y, 0.35f) << "on the ground, not on the roof";
  float side = car->transform().InverseTransformPoint(p).x;
  if (c.expectedSide != 0) EXPECT_GT(side * c.expectedSide, 1.0f) << "car-local x " << side;
  else EXPECT_GT(std::fabs(car->transform().InverseTransformPoint(p).z), 2.0f) << "at an end of the car";
}

INSTANTIATE_TEST_SUITE_P(Table, LeavingSpotTest,
                         ::testing::Values(StandingSpot{"door_free", false, false, -1},
                                           StandingSpot{"wall_at_the_door", true, false, 1},
                                           StandingSpot{"wall_and_a_van_alongside", true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever removes a car the hero sits in, he gets out first and stays in the level.
TEST_F(DriveVehicleTest, ACarRemovedWithTheHeroInsideLetsHimOutFirst) {
  eng::GameObject* car = CarAtTheHero();
  KeepAwake(*car);
  Step(2);
  Press(eng::Key::F);
  ExpectDriving(*car);
  scene->DestroyImmediate(*car);
  Step(2);
  ASSERT_NE(scene->FindWithTag("Player"), nullptr);
  EXPECT_FALSE(drive->gettingOnCar);
  EXPECT_EQ(hero->transform().parent(), nullptr);
}

}  // namespace
