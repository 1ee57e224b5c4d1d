// Driving a car the way a player does: the level kit's driving controls (template
// ui/vehicle_controls, pressed as touches through the interface's pointer routing, or the keys in
// keyboard mode) reach a compact car from the car templates through the driving-control hub and
// the chase camera that follows it. The car speeds up on the pedal, turns on a steer control and
// stops on the brake.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "packages/traffic/VehicleCamera.h"
#include "packages/traffic/VehicleControlHub.h"
#include "tests/packages/traffic/TrafficFixture.h"

namespace {

using traffic::ControlMode;
using traffic::DriveControl;
using traffic::VehicleControl;

// How a player works one driving control in each mode.
struct ModeCase {
  const char* name;
  ControlMode mode;
};

class VehicleDrivingTest : public testsupport::TrafficTest, public ::testing::WithParamInterface<ModeCase> {
 protected:
  std::vector<std::string> ContentDirs() const override { return {CITYGAME_CONTENT_DIR}; }
  void SetUp() override {
    TrafficTest::SetUp();
    Ground();
    eng::GameObject* root =
        eng::Instantiate(eng::TemplateRef::Named("cars/compact"), {0, 0.6f, 0}, eng::Quat::Identity());
    car = root->GetComponent<VehicleControl>();
    root->GetComponent<traffic::AIVehicle>()->vehicleStatus = traffic::VehicleStatus::Player;
    controls = eng::Instantiate(eng::TemplateRef::Named("ui/vehicle_controls"));
    hub = controls->GetComponent<traffic::VehicleControlHub>();
    hub->controlMode = GetParam().mode;
    eng::GameObject* camObj = scene->CreateGameObject("VehicleCamera");
    camObj->AddComponent<eng::Camera>();
    cam = camObj->AddComponent<traffic::VehicleCamera>();
    // The hero gets in: the chase camera follows the car and the driving panel shows.
    cam->target = eng::Ref<eng::GameObject>(root);
    scene->FindByPath("VehicleControls/DrivingPanel")->SetActive(true);
    Frames(50);  // settle on the wheels
  }

  void Frames(int n) { Step(n, 0.02f); }

  // Presses or lets go of one control: a finger per control on its on-screen button in touch
  // mode, its key in keyboard mode.
  void Work(DriveControl control, bool down) {
    struct Binding {
      const char* button;
      eng::Key key;
    };
    static const Binding bindings[] = {{"SteerLeftButton", eng::Key::A},
                                       {"SteerRightButton", eng::Key::D},
                                       {"AccelerateButton", eng::Key::W},
                                       {"BrakeButton", eng::Key::S},
                                       {"HandbrakeButton", eng::Key::B}};
    const Binding& b = bindings[static_cast<int>(control)];
    if (GetParam().mode == ControlMode::Simple) {
      eng::Input::QueueKey(b.key, down);
      return;
    }
    eng::GameObject* button = scene->FindByPath(std::string("VehicleControls/DrivingPanel/") + b.button);
    ASSERT_TRUE(button) << b.button;
    eng::Vec2 at = *scene->GetSystem<eng::UiSystem>()->ScreenPointOf(*button);
    int finger = 1 + static_cast<int>(control);
    eng::Input::QueuePointer({finger, down ? eng::PointerPhase::Down : eng::PointerPhase::Up, at});
  }

  // Degrees the car turns over `n` frames, positive to the right.
  float Turned(int n) {
    float total = 0, last = Heading(car->gameObject());
    for (int i = 0; i < n; ++i) {
      Frames(1);
      float now = Heading(car->gameObject());
      total += std::remainder(now - last, 360.0f);
      last = now;
    }
    return total;
  }

  float Forward() const { return car->transform().position().z; }

  VehicleControl* car = nullptr;
  eng::GameObject* controls = nullptr;
  traffic::VehicleControlHub* hub = nullptr;
  traffic::VehicleCamera* cam = nullptr;
};

TEST_P(VehicleDrivingTest, ThePlayersControlsDriveTheCarTheChaseCameraFollows) {
  ASSERT_NEAR(car->speed(), 0.0f, 0.1f) << "standing before anything is pressed";
  float start = Forward();

  // The pedal: the car speeds up along its heading.
  Work(DriveControl::Accelerate, true);
  Frames(100);
  EXPECT_GT(car->speed(), 5.0f);
  EXPECT_GT(Forward() - start, 5.0f);
  EXPECT_NEAR(Heading(car->gameObject()), 0.0f, 3.0f) << "straight on with the wheel centred";

  // Steering right with the pedal held turns the car right, then left turns it back.
  Work(DriveControl::SteerRight, true);
  EXPECT_GT(Turned(50), 20.0f) << "turned right";
  Work(DriveControl::SteerRight, false);
  Work(DriveControl::SteerLeft, true);
  EXPECT_LT(Turned(75), -20.0f) << "turned left";
  Work(DriveControl::SteerLeft, false);
  Work(DriveControl::Accelerate, false);

  // The chase camera stayed behind the car all the while.
  eng::Vec3 toCam = cam->transform().position() - car->transform().position();
  EXPECT_LT(Dot(toCam, car->transform().forward()), 0.0f) << "behind the car";
  EXPECT_LT(toCam.Length(), cam->distance + cam->height + 2.0f);

  // The brake: the car comes to a stop.
  Work(DriveControl::Brake, true);
  int frames = 0;
  while (car->speed() > 0.5f && frames++ < 250) Frames(1);
  EXPECT_LE(car->speed(), 0.5f) << "stopped within 5 s of braking";
  Work(DriveControl::Brake, false);
  Frames(100);
  EXPECT_NEAR(car->speed(), 0.0f, 0.3f);
  eng::Vec3 rest = car->transform().position();
  Frames(50);
  EXPECT_LT(Distance(car->transform().position(), rest), 0.3f) << "and stays where it stopped";
}

INSTANTIATE_TEST_SUITE_P(Modes, VehicleDrivingTest,
                         ::testing::Values(ModeCase{"touch_buttons", ControlMode::Touch},
                                           ModeCase{"keyboard", ControlMode::Simple}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
