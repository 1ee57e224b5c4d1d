// A car's engine sound: it runs while the car's engine is on, whoever drives, revs up with the
// throttle, and falls silent with a parked car or a wreck.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "packages/traffic/EngineSound.h"
#include "tests/game/vehicles/VehiclesFixture.h"

namespace {

using traffic::VehicleStatus;

class EngineSoundTest : public testsupport::VehiclesTest {
 protected:
  // Goes through the EngineSound, which may sit on a child, to the AudioSource on that same
  // object, so another source on the car is not picked up by mistake. The car must carry both, as
  // neither lookup is checked.
  eng::AudioSource& EngineOf(eng::GameObject& car) {
    return *car.GetComponentInChildren<traffic::EngineSound>()->gameObject().GetComponent<eng::AudioSource>();
  }
};

TEST_F(EngineSoundTest, TheEngineRunsWhileTheCarsEngineIsOn) {
  struct Case {
    VehicleStatus status;
    bool runs;
  };
  // Only the status is set; the seated driver figure is left alone, so EmptyOn against EmptyOff
  // shows that the engine decides, not the seat.
  const Case cases[] = {{VehicleStatus::AI, true},
                        {VehicleStatus::Player, true},
                        {VehicleStatus::EmptyOn, true},
                        {VehicleStatus::EmptyOff, false}};
  for (const Case& c : cases) {
    eng::GameObject* car = CarAtTheHero();
    car->GetComponent<traffic::AIVehicle>()->vehicleStatus = c.status;
    Step(3);
    eng::AudioSource& engine = EngineOf(*car);
    EXPECT_EQ(engine.isPlaying(), c.runs) << static_cast<int>(c.status);
    EXPECT_TRUE(engine.spatial && engine.loop);
    // Removed at once, so the next round's car does not spawn inside this one.
    eng::DestroyImmediate(car);
  }
}

TEST_F(EngineSoundTest, ItRevsUpWithTheThrottleAndAWreckFallsSilent) {
  eng::GameObject* car = CarAtTheHero();
  car->GetComponent<traffic::AIVehicle>()->vehicleStatus = VehicleStatus::Player;  // the AI keeps its hands off
  auto* sound = car->GetComponentInChildren<traffic::EngineSound>();
  Step(3);
  eng::AudioSource& engine = EngineOf(*car);
  EXPECT_NEAR(engine.pitch, sound->idlePitch, 0.05f);
  EXPECT_NEAR(engine.volume, sound->idleVolume, 1e-4f);

  traffic::DriveInput floor;
  floor.throttle = 1;
  auto* control = car->GetComponent<traffic::VehicleControl>();
  for (int i = 0; i < 60; ++i) {
    control->SetDriveInput(floor);
    Step(1);
  }
  // The 0.1 rise is twice the 0.05 tolerance of the idle check, so an unchanged pitch cannot pass
  // both.
  EXPECT_GT(engine.pitch, sound->idlePitch + 0.1f);
  EXPECT_NEAR(engine.volume, sound->fullVolume, 1e-4f);

  // The status is still Player, which keeps an intact car's engine running, so the silence comes
  // from the death.
  car->GetComponent<character::Health>()->Kill();
  Step(1);
  EXPECT_FALSE(engine.isPlaying());
}

}  // namespace
