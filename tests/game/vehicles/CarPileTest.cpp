// The hero's car driven hard into a car standing across its way, awake or frozen out of view:
// the hit shoves the standing car (never through it, never stuck in it) and the hero can back
// his car away afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/Rigidbody.h"
#include "tests/game/vehicles/VehiclesFixture.h"

namespace {

struct PileCase {
  const char* name;
  float heading;  // degrees the hero's car comes in at; the standing car lies across +z
  bool frozen;    // the standing car sleeps (out of view) when it is hit
};

class CarPileTest : public testsupport::VehiclesTest, public ::testing::WithParamInterface<PileCase> {};

TEST_P(CarPileTest, TheHitCarIsShovedAndTheHeroBacksAway) {
  const PileCase& c = GetParam();
  hero->transform().SetPosition({-30, 0.02f, -30});
  eng::GameObject* standing =
      eng::Instantiate(eng::TemplateRef::Named("cars/sedan"), {0, 0.45f, 12}, eng::Quat::Euler(0, 90, 0));
  standing->GetComponent<traffic::AIVehicle>()->vehicleStatus = traffic::VehicleStatus::EmptyOn;
  KeepAwake(*standing);
  Step(40);  // settles on its wheels
  if (c.frozen) {  // no camera sees it: it sleeps
    for (eng::Camera* camera : scene->FindObjectsOfType<eng::Camera>()) camera->SetEnabled(false);
    standing->AddComponent<game::VehicleOptimizer>();
    Step(2);
    ASSERT_TRUE(standing->GetComponent<eng::Rigidbody>()->isKinematic);
  }
  eng::Quat turn = eng::Quat::Euler(0, c.heading, 0);
  eng::Vec3 heading = turn * eng::Vec3{0, 0, 1};
  eng::GameObject* car = eng::Instantiate(eng::TemplateRef::Named("cars/compact"),
                                          eng::Vec3{0, 0.45f, 12} - heading * 12.0f, turn);
  car->GetComponent<traffic::AIVehicle>()->vehicleStatus = traffic::VehicleStatus::Player;
  KeepAwake(*car);
  Step(5);
  car->GetComponent<eng::Rigidbody>()->SetVelocity(heading * 30.0f);
  auto* control = car->GetComponent<traffic::VehicleControl>();
  bool passedThrough = false;
  for (int i = 0; i < 180; ++i) {
    traffic::DriveInput in;
    in.throttle = 1;
    control->SetDriveInput(in);
    Step();
    eng::Vec3 ahead = standing->transform().position() - car->transform().position();
    passedThrough |= eng::Dot(eng::Flat(ahead), heading) < 0;
  }
  EXPECT_FALSE(passedThrough) << "the hero's car went through the standing car";
  EXPECT_GT(Distance(standing->transform().position(), eng::Vec3{0, 0.45f, 12}), 0.2f) << "the hit shoved it";
  eng::Vec3 hitAt = car->transform().position();
  for (int i = 0; i < 180; ++i) {
    traffic::DriveInput in;
    in.brake = 1;  // standing, the brake reverses
    control->SetDriveInput(in);
    Step();
  }
  EXPECT_GT(Distance(hitAt, car->transform().position()), 5.0f) << "backed away";
}

INSTANTIATE_TEST_SUITE_P(Table, CarPileTest,
                         ::testing::Values(PileCase{"side_on_awake", 0, false}, PileCase{"side_on_frozen", 0, true},
                                           PileCase{"at_an_angle_frozen", 30, true},
                                           PileCase{"nose_to_tail_frozen", 90, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A car standing parked holds on every wheel: the hero walking into its corner does not turn it.
class ParkedCarTest : public testsupport::VehiclesTest {};

TEST_F(ParkedCarTest, StandsFirmWhenTheHeroWalksIntoIt) {
  eng::GameObject* car =
      eng::Instantiate(eng::TemplateRef::Named("cars/sedan"), {0.9f, 0.45f, 3.0f}, eng::Quat::Euler(0, 90, 0));
  car->GetComponent<game::CarComponents>()->parked = true;
  KeepAwake(*car);
  Step(40);
  float heading = eng::YawDegrees(car->transform().forward());
  eng::Vec3 at = car->transform().position();
  eng::Input::QueueKey(eng::Key::W, true);  // he faces +z: straight into the car's front corner
  Step(150);
  eng::Input::QueueKey(eng::Key::W, false);
  Step();
  EXPECT_LT(std::fabs(eng::DeltaAngle(heading, eng::YawDegrees(car->transform().forward()))), 2.0f);
  EXPECT_LT(Distance(eng::Flat(at), eng::Flat(car->transform().position())), 0.1f);
}

}  // namespace
