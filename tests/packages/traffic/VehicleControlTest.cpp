// The car physics control on flat ground: what a driver gets from throttle, steering, brake and
// handbrake, what the visible wheels do, and what a switched-off control does not do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/traffic/TrafficNode.h"
#include "tests/packages/traffic/TrafficFixture.h"

namespace {

using traffic::DriveInput;
using traffic::VehicleControl;

class VehicleControlTest : public testsupport::TrafficTest {
 protected:
  VehicleControl* car = nullptr;
  void SetUp() override {
    TrafficTest::SetUp();
    Ground();
    car = Car({0, 0.6f, 0});
    Drive(*car, {}, 1.0f);  // settle on the suspension
  }
  eng::Vec3 Position() const { return car->transform().position(); }
};

TEST_F(VehicleControlTest, RestsOnFourWheelsAtTheSuspensionsHeight) {
  EXPECT_EQ(car->wheelsOnGround(), 4);
  EXPECT_NEAR(car->speed(), 0.0f, 0.05f);
  // Wheel centres sit a wheel radius above the ground, the body floats clear of it.
  for (eng::GameObject* w : {car->carWheels.frontRight.Get(), car->carWheels.backLeft.Get()})
    EXPECT_NEAR(w->transform().position().y, car->wheelRadius, 0.03f);
  EXPECT_GT(Position().y + 0.05f, 0.2f);
}

TEST_F(VehicleControlTest, FullThrottleAcceleratesStraightAheadThroughTheGears) {
  Drive(*car, {0, 1, 0, false}, 5.0f);
  EXPECT_GT(car->speed(), 12.0f);  // a compact car: roughly 0-50 km/h in 5 s
  EXPECT_LT(car->speed(), car->speedLimit);
  EXPECT_GT(car->currentGear(), 1);
  EXPECT_GT(car->motorRPM(), car->idleRPM);
  EXPECT_LT(car->motorRPM(), car->maxRPM);
  EXPECT_NEAR(Heading(car->gameObject()), 0.0f, 2.0f);
  EXPECT_NEAR(Position().x, 0.0f, 0.5f);
  EXPECT_GT(Position().z, 25.0f);
}

// Turning at a walking pace with the wheel at full lock, for four seconds.
struct TurnCase {
  const char* name;
  float steer;
  float minTurn, maxTurn;  // heading change in degrees, positive to the right
};

class VehicleTurnTest : public VehicleControlTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(VehicleTurnTest, SteeringTurnsTheCarTheWayAsked) {
  const TurnCase& c = GetParam();
  Drive(*car, {c.steer, 0.35f, 0, false}, 4.0f);
  float turned = Heading(car->gameObject());
  EXPECT_GE(turned, c.minTurn) << c.name;
  EXPECT_LE(turned, c.maxTurn) << c.name;
  EXPECT_GT(car->speed(), 2.0f) << c.name;
  EXPECT_NEAR(car->steerAngle(), c.steer * car->maxSteerAngle, 0.5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, VehicleTurnTest,
                         ::testing::Values(TurnCase{"right", 1.0f, 60.0f, 180.0f},
                                           TurnCase{"left", -1.0f, -180.0f, -60.0f},
                                           TurnCase{"half right", 0.5f, 20.0f, 120.0f},
                                           TurnCase{"straight", 0.0f, -2.0f, 2.0f}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST_F(VehicleControlTest, BrakeStopsTheCarThenHeldAtAStandstillReverses) {
  Drive(*car, {0, 1, 0, false}, 3.0f);
  float v0 = car->speed();
  ASSERT_GT(v0, 8.0f);
  float z0 = Position().z;
  int steps = 0;
  while (car->speed() > 0.5f && steps < 500) {
    Drive(*car, {0, 0, 1, false}, 0.02f);
    ++steps;
  }
  float stoppingDistance = Position().z - z0;
  // Full brake is about 12 m/s^2 for this car: v^2 / (2 a) plus a little for the brake ramp.
  EXPECT_LT(stoppingDistance, v0 * v0 / (2 * 8.0f) + 1.0f) << "from " << v0 << " m/s";
  EXPECT_GT(stoppingDistance, v0 * v0 / (2 * 14.0f)) << "from " << v0 << " m/s";
  Drive(*car, {0, 0, 1, false}, 2.0f);
  EXPECT_LT(car->speed(), -1.0f);
  EXPECT_EQ(car->currentGear(), -1);
  EXPECT_GE(car->speed(), -car->reverseSpeedLimit - 0.5f);
}

TEST_F(VehicleControlTest, HandbrakeSlowsARollingCarAndHoldsAStandingOne) {
  Drive(*car, {0, 1, 0, false}, 3.0f);
  float v0 = car->speed();
  Drive(*car, {0, 0, 0, true}, 1.0f);
  EXPECT_LT(car->speed(), v0 - 3.0f);
  Drive(*car, {0, 0, 0, true}, 4.0f);
  EXPECT_NEAR(car->speed(), 0.0f, 0.1f);
}

TEST_F(VehicleControlTest, NoEngineForceAboveTheSpeedLimit) {
  car->speedLimit = 6.0f;
  Drive(*car, {0, 1, 0, false}, 6.0f);
  EXPECT_LT(car->speed(), 6.6f);
  EXPECT_GT(car->speed(), 5.0f);
}

TEST_F(VehicleControlTest, TheVisibleWheelsFollowTheCarSteerAndRoll) {
  eng::GameObject* fr = car->carWheels.frontRight.Get();
  eng::GameObject* bl = car->carWheels.backLeft.Get();
  Drive(*car, {1, 0.3f, 0, false}, 1.0f);
  eng::Transform& body = car->transform();
  // Where the wheels are: beside the body, at the rest positions' x and z.
  eng::Vec3 frLocal = body.InverseTransformPoint(fr->transform().position());
  eng::Vec3 blLocal = body.InverseTransformPoint(bl->transform().position());
  EXPECT_NEAR(frLocal.x, 0.85f, 0.02f);
  EXPECT_NEAR(frLocal.z, 1.4f, 0.02f);
  EXPECT_NEAR(blLocal.x, -0.85f, 0.02f);
  EXPECT_NEAR(blLocal.z, -1.4f, 0.02f);
  // The front wheel's rolling axle turned with the steering; the back one's did not.
  auto axleYaw = [&](eng::GameObject* w) {
    eng::Vec3 axle = body.InverseTransformDirection(w->transform().right());
    return std::atan2(-axle.z, axle.x) * eng::kRad2Deg;
  };
  EXPECT_NEAR(axleYaw(fr), car->steerAngle(), 1.5f);
  EXPECT_NEAR(axleYaw(bl), 0.0f, 1.5f);
  // Rolling forwards turns the wheel about its axle.
  eng::Vec3 up0 = body.InverseTransformDirection(bl->transform().up());
  Drive(*car, {0, 0.3f, 0, false}, 0.1f);
  eng::Vec3 up1 = car->transform().InverseTransformDirection(bl->transform().up());
  EXPECT_GT((up1 - up0).Length(), 0.05f);
}

TEST_F(VehicleControlTest, HeavierCarsOfTheSameEngineAccelerateLess) {
  VehicleControl* van = Car({10, 0.6f, 0}, 0, 2600);
  van->suspensionStiffness = 60;
  Drive(*van, {}, 1.0f);
  for (int i = 0; i < 150; ++i) {
    car->SetDriveInput({0, 1, 0, false});
    van->SetDriveInput({0, 1, 0, false});
    Step(1, 0.02f);
  }
  EXPECT_GT(car->speed(), van->speed() * 1.5f);
  EXPECT_GT(van->speed(), 3.0f);
}

TEST_F(VehicleControlTest, ADisabledControlAppliesNoForceAndTheBodyRestsOnItsCollider) {
  car->SetEnabled(false);
  Drive(*car, {0, 1, 0, false}, 2.0f);
  EXPECT_FALSE(car->hasVehicle());
  EXPECT_NEAR(car->transform().position().z, 0.0f, 0.2f);
  // Without the suspension the box (bottom 0.05 above the origin) lies on the ground.
  EXPECT_NEAR(car->transform().position().y, -0.05f, 0.05f);
  car->SetEnabled(true);
  Drive(*car, {0, 1, 0, false}, 2.0f);
  EXPECT_TRUE(car->hasVehicle());
  EXPECT_GT(car->speed(), 4.0f);
}

TEST_F(VehicleControlTest, WheelRaysPassThroughTriggersAndTheCarsOwnParts) {
  // A trigger over the road (a traffic node, a pickup) and a collider of the car's own below its
  // body do not hold the wheels up.
  eng::GameObject* trigger = scene->CreateGameObject("Trigger");
  trigger->transform().SetPosition({0, 0.1f, 8});
  auto* t = trigger->AddComponent<eng::BoxCollider>();
  t->size = {6, 0.2f, 3};
  t->isTrigger = true;
  eng::GameObject* skirt = scene->CreateGameObject("Skirt", &car->transform());
  skirt->transform().SetLocalPosition({0.85f, -0.2f, 1.4f});
  skirt->AddComponent<eng::BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
  float rideHeight = Position().y, highest = rideHeight;
  for (int i = 0; i < 200; ++i) {
    Drive(*car, {0, 0.4f, 0, false}, 0.02f);
    highest = std::max(highest, Position().y);
  }
  ASSERT_GT(Position().z, 10.0f);  // drove over the whole trigger
  EXPECT_NEAR(highest, rideHeight, 0.04f);
  EXPECT_EQ(car->wheelsOnGround(), 4);
}

TEST_F(VehicleControlTest, ImpactsPlayTheCrashSoundOnceAndReachTheListeners) {
  auto* audio = car->gameObject().AddComponent<eng::AudioSource>();
  audio->playOnAwake = false;
  audio->clip = eng::AudioClip::Load("synth:crash");
  car->crashSound = audio;
  Wall({0, 1, 14}, {8, 2, 1});
  int heard = 0;
  float relative = 0;
  eng::GameObject* other = nullptr;
  car->AddImpactListener([&](VehicleControl&, const traffic::VehicleImpact& impact) {
    ++heard;
    relative = impact.relativeSpeed;
    other = impact.collision.gameObject;
  });
  for (int i = 0; i < 200 && heard == 0; ++i) Drive(*car, {0, 1, 0, false}, 0.02f);
  ASSERT_GE(heard, 1);
  EXPECT_EQ(other->name, "Wall");
  EXPECT_GT(relative, 5.0f);
  EXPECT_TRUE(audio->isPlaying());
  EXPECT_NEAR(audio->volume, 1.0f, 1e-4f);  // above 10 m/s: full volume
  // A softer knock while the crash still sounds neither restarts it nor changes its volume.
  Step(10, 0.02f);
  float playedFor = audio->time();
  car->PlayCrashSound(2.0f);
  EXPECT_GE(audio->time(), playedFor);
  EXPECT_GT(playedFor, 0.1f);
  EXPECT_NEAR(audio->volume, 1.0f, 1e-4f);
  // Once it has ended, a slow knock plays quietly.
  Step(60, 0.02f);
  ASSERT_FALSE(audio->isPlaying());
  car->PlayCrashSound(0.5f);
  EXPECT_TRUE(audio->isPlaying());
  EXPECT_NEAR(audio->volume, 0.1f, 1e-4f);
}

}  // namespace
