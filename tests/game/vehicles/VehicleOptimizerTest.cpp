// Sleeping cars: a car no camera sees is frozen (kinematic, driver, controls and wreck off) and
// woken when seen; the hero's car never sleeps; a car he leaves unseen falls asleep.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "game/vehicles/ExplodeCar.h"
#include "game/vehicles/VehicleOptimizer.h"
#include "tests/game/vehicles/VehiclesFixture.h"

namespace {

class VehicleOptimizerTest : public testsupport::VehiclesTest {
 protected:
  static bool Awake(const eng::GameObject& car) {
    bool body = !car.GetComponent<eng::Rigidbody>()->isKinematic;
    bool parts =
        car.GetComponent<game::CarComponents>()->enabled() && car.GetComponent<traffic::AIVehicle>()->enabled() &&
        car.GetComponent<traffic::VehicleControl>()->enabled() && car.GetComponent<game::ExplodeCar>()->enabled();
    EXPECT_EQ(body, parts) << "the body and the parts switch together";
    return body && parts;
  }
  eng::Camera& HeroCamera() const { return *hero->GetComponentInChildren<eng::Camera>(); }
};

TEST_F(VehicleOptimizerTest, UnseenCarsSleepAndWakeWhenSeen) {
  // The hero's camera looks north (+z) from behind him.
  eng::GameObject* ahead =
      eng::Instantiate(eng::TemplateRef::Named("cars/sedan"), {2, 0.45f, 20}, eng::Quat::Identity());
  eng::GameObject* behind =
      eng::Instantiate(eng::TemplateRef::Named("cars/van"), {2, 0.45f, -40}, eng::Quat::Identity());
  Step(3);
  EXPECT_TRUE(Awake(*ahead));
  EXPECT_FALSE(Awake(*behind));
  eng::Vec3 parked = behind->transform().position();
  Step(60);
  EXPECT_EQ(behind->transform().position(), parked) << "a sleeping car stays exactly where it was";

  HeroCamera().SetEnabled(false);
  Step(2);
  EXPECT_FALSE(Awake(*ahead));
  HeroCamera().SetEnabled(true);
  Step(2);
  EXPECT_TRUE(Awake(*ahead));
}

// A sleeping car is woken by the visibility pass when a part comes into view; one put to sleep
// while in view (no change for the pass to tell) is asked once more and wakes at the next frame.
TEST_F(VehicleOptimizerTest, ACarPutToSleepInViewWakesAtTheNextFrame) {
  eng::GameObject* ahead =
      eng::Instantiate(eng::TemplateRef::Named("cars/sedan"), {2, 0.45f, 20}, eng::Quat::Identity());
  Step(3);
  ASSERT_TRUE(Awake(*ahead));
  ahead->GetComponent<game::VehicleOptimizer>()->SetVehicleActive(false);
  Step(1);
  EXPECT_TRUE(Awake(*ahead));
}

TEST_F(VehicleOptimizerTest, TheHerosCarNeverSleepsAndSleepsOnceHeLeavesItUnseen) {
  eng::GameObject* car = CarAtTheHero();
  Step(5);
  TouchIn();
  ASSERT_TRUE(drive->gettingOnCar);
  auto* chaseCamera = chase->gameObject().GetComponent<eng::Camera>();
  chaseCamera->SetEnabled(false);  // nobody sees the car now
  Step(10);
  EXPECT_TRUE(Awake(*car));
  TouchOut();
  chase->gameObject().SetActive(false);
  HeroCamera().SetEnabled(false);
  Step(2);
  EXPECT_FALSE(Awake(*car));
}

// A car the hero boards may be asleep (seen by nobody at that moment): it wakes to be driven.
TEST_F(VehicleOptimizerTest, ACarBoardedAsleepWakesUp) {
  eng::GameObject* car = CarAtTheHero();
  Step(5);
  car->GetComponent<game::VehicleOptimizer>()->SetVehicleActive(false);
  TouchIn();
  ASSERT_TRUE(drive->gettingOnCar);
  EXPECT_TRUE(Awake(*car));
}

}  // namespace
