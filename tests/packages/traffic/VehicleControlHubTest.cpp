// The driving controls: the get-in and get-out buttons set and clear the driving request, the
// on-screen driving buttons (the level kit's layout, pressed through the interface's own
// pointer routing) and the keyboard reach the car the chase camera follows, each only in its
// control mode, and a car the player stops driving is left with nothing held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "packages/traffic/DriveInputReceiver.h"
#include "packages/traffic/HoldButton.h"
#include "packages/traffic/VehicleCamera.h"
#include "packages/traffic/VehicleControlHub.h"
#include "support/GameContentFixture.h"

using traffic::ControlMode;
using traffic::DriveInput;

namespace {

// Stands in for a car's physics control: remembers what it was told.
class RecordingReceiver : public eng::Component, public traffic::DriveInputReceiver {
 public:
  void SetDriveInput(const DriveInput& input) override { received.push_back(input); }
  // Before anything has arrived this gives a neutral input, so a zero reading does not prove that
  // something was sent; a test that needs that has to look at received.
  DriveInput last() const { return received.empty() ? DriveInput{} : received.back(); }
  std::vector<DriveInput> received;
};
ENG_REGISTER_COMPONENT(RecordingReceiver, "TrafficTestRecordingReceiver") {}

// Sets up the interface template, a car that records its input and a chase camera. A test queues
// touches or keys and steps the engine; the hub turns them into a DriveInput for the car that is
// the camera's target, and the test reads it back from the receiver.
class VehicleControlHubTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    scene = &NewScene();
    controls = eng::Instantiate(eng::TemplateRef::Named("ui/vehicle_controls"));
    hub = controls->GetComponent<traffic::VehicleControlHub>();
    car = scene->CreateGameObject("Car");
    receiver = car->AddComponent<RecordingReceiver>();
    eng::GameObject* camObj = scene->CreateGameObject("VehicleCamera");
    camObj->AddComponent<eng::Camera>();
    cam = camObj->AddComponent<traffic::VehicleCamera>();
    // With the camera off and no target set, tests begin on foot; Drive is what puts the hero in
    // the car.
    cam->SetEnabled(false);
  }
  // The hero gets in: the chase camera follows the car and the driving panel shows.
  void Drive() {
    // The target is set before the camera is switched on, so it has a car to follow from its first
    // active frame. No frame is stepped here, which lets a test count frames exactly from this
    // call.
    cam->target = eng::Ref<eng::GameObject>(car);
    cam->SetEnabled(true);
    Panel()->SetActive(true);
  }
  eng::GameObject* Panel() const { return scene->FindByPath("VehicleControls/DrivingPanel"); }
  // The path is relative to the VehicleControls root, as in "DrivingPanel/BrakeButton". The button
  // must have a place on the screen, since the result is used as it comes.
  eng::Vec2 PointOf(const std::string& path) {
    eng::GameObject* g = scene->FindByPath("VehicleControls/" + path);
    EXPECT_TRUE(g) << path;
    return *scene->GetSystem<eng::UiSystem>()->ScreenPointOf(*g);
  }
  // This only queues the event, which takes effect in a later Step. The finger number ties an Up
  // to its Down and lets two fingers be held at once.
  void Touch(int finger, const std::string& path, eng::PointerPhase phase) {
    eng::Input::QueuePointer({finger, phase, PointOf(path)});
  }
  // Press and release are queued together and handled within one frame. It uses finger 1, so a
  // test should not be holding something with that finger when it taps.
  void Tap(const std::string& path) {
    Touch(1, path, eng::PointerPhase::Down);
    Touch(1, path, eng::PointerPhase::Up);
    Step();
  }
  // Steering moves at the hub's rate: enough frames for full lock.
  void Settle() { Step(20); }

  eng::Scene* scene = nullptr;
  eng::GameObject* controls = nullptr;
  traffic::VehicleControlHub* hub = nullptr;
  eng::GameObject* car = nullptr;
  RecordingReceiver* receiver = nullptr;
  traffic::VehicleCamera* cam = nullptr;
};

TEST_F(VehicleControlHubTest, GetInSetsAndGetOutClearsTheDrivingRequest) {
  Step();
  ASSERT_TRUE(hub->getInButton);
  EXPECT_FALSE(hub->getInButton->activeSelf()) << "hidden until the hero stands at a door handle";
  EXPECT_FALSE(hub->driving);

  hub->getInButton->SetActive(true);  // as the boarding check shows it
  Step();
  Tap("GetInButton");
  EXPECT_TRUE(hub->driving);

  // The get-out button sits inside the driving panel, so the panel has to be active before the tap
  // can reach it.
  Drive();
  Step();
  Tap("DrivingPanel/GetOutButton");
  EXPECT_FALSE(hub->driving);
}

TEST_F(VehicleControlHubTest, EachOnScreenButtonReachesTheCarThroughTheInterface) {
  Drive();
  Step();
  struct Row {
    const char* button;
    DriveInput expected;
  } rows[] = {
      {"SteerLeftButton", {-1, 0, 0, false}}, {"SteerRightButton", {1, 0, 0, false}},
      {"AccelerateButton", {0, 1, 0, false}}, {"BrakeButton", {0, 0, 1, false}},
      {"HandbrakeButton", {0, 0, 0, true}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.button);
    std::string path = std::string("DrivingPanel/") + r.button;
    Touch(1, path, eng::PointerPhase::Down);
    Settle();
    // Checked apart from the car's input, so a failure shows whether the press was lost before the
    // button or between the button and the car.
    EXPECT_TRUE(scene->FindByPath("VehicleControls/" + path)->GetComponent<traffic::HoldButton>()->held());
    // All four values are compared, so a button that also moves some other control fails too.
    DriveInput in = receiver->last();
    EXPECT_FLOAT_EQ(in.steer, r.expected.steer);
    EXPECT_FLOAT_EQ(in.throttle, r.expected.throttle);
    EXPECT_FLOAT_EQ(in.brake, r.expected.brake);
    EXPECT_EQ(in.handbrake, r.expected.handbrake);

    Touch(1, path, eng::PointerPhase::Up);
    // Steering needs several frames to return to the middle, and the next row relies on starting
    // from neutral.
    Settle();
    in = receiver->last();
    EXPECT_FLOAT_EQ(in.steer, 0);
    EXPECT_FLOAT_EQ(in.throttle, 0);
    EXPECT_FLOAT_EQ(in.brake, 0);
    EXPECT_FALSE(in.handbrake);
  }
}

TEST_F(VehicleControlHubTest, TwoFingersSteerAndAccelerateTogether) {
  Drive();
  Step();
  Touch(1, "DrivingPanel/AccelerateButton", eng::PointerPhase::Down);
  Touch(2, "DrivingPanel/SteerLeftButton", eng::PointerPhase::Down);
  Step();
  // Sampled after a single frame, while the wheel is still on its way; after Settle it must have
  // reached exactly -1.
  float firstSteer = receiver->last().steer;
  Settle();
  EXPECT_GT(firstSteer, -1.0f) << "the wheel turns over a few frames, it does not snap";
  EXPECT_FLOAT_EQ(receiver->last().throttle, 1);
  EXPECT_FLOAT_EQ(receiver->last().steer, -1);
  // Lifting finger 2 alone must centre the wheel and leave finger 1's throttle untouched.
  Touch(2, "DrivingPanel/SteerLeftButton", eng::PointerPhase::Up);
  Settle();
  EXPECT_FLOAT_EQ(receiver->last().throttle, 1) << "the other finger still holds the pedal";
  EXPECT_FLOAT_EQ(receiver->last().steer, 0);
}

// The keys drive in either mode: a desktop player has them, whatever mode the level is in.
TEST_F(VehicleControlHubTest, KeyboardDrivesInEitherMode) {
  Drive();
  Step();
  struct Row {
    eng::Key key;
    DriveInput expected;
  } rows[] = {
      {eng::Key::W, {0, 1, 0, false}},     {eng::Key::Up, {0, 1, 0, false}},
      {eng::Key::S, {0, 0, 1, false}},     {eng::Key::Down, {0, 0, 1, false}},
      {eng::Key::A, {-1, 0, 0, false}},    {eng::Key::Left, {-1, 0, 0, false}},
      {eng::Key::D, {1, 0, 0, false}},     {eng::Key::Right, {1, 0, 0, false}},
      {eng::Key::B, {0, 0, 0, true}},      {eng::Key::LeftControl, {0, 0, 0, true}},
      {eng::Key::Space, {0, 0, 0, false}},  // the screenshot key drives nothing
      {eng::Key::F, {0, 0, 0, false}},      // nor does the get-in-and-out key
  };
  for (ControlMode mode : {ControlMode::Simple, ControlMode::Touch}) {
    hub->controlMode = mode;
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(eng::KeyName(r.key)) + (mode == ControlMode::Touch ? " in touch mode" : ""));
      eng::Input::QueueKey(r.key, true);
      Settle();
      DriveInput in = receiver->last();
      EXPECT_FLOAT_EQ(in.steer, r.expected.steer);
      EXPECT_FLOAT_EQ(in.throttle, r.expected.throttle);
      EXPECT_FLOAT_EQ(in.brake, r.expected.brake);
      EXPECT_EQ(in.handbrake, r.expected.handbrake);
      eng::Input::QueueKey(r.key, false);
      Settle();
    }
  }
}

// The on-screen buttons drive in either mode too, and a key with a button steers and
// accelerates at once.
TEST_F(VehicleControlHubTest, ButtonsAndKeysDriveTogether) {
  Drive();
  Step();
  hub->controlMode = ControlMode::Simple;
  Touch(1, "DrivingPanel/AccelerateButton", eng::PointerPhase::Down);
  Settle();
  EXPECT_FLOAT_EQ(receiver->last().throttle, 1);
  eng::Input::QueueKey(eng::Key::D, true);
  Settle();
  EXPECT_FLOAT_EQ(receiver->last().throttle, 1);
  EXPECT_FLOAT_EQ(receiver->last().steer, 1);
  Touch(1, "DrivingPanel/AccelerateButton", eng::PointerPhase::Up);
  eng::Input::QueueKey(eng::Key::D, false);
  Settle();
  EXPECT_FLOAT_EQ(receiver->last().throttle, 0);
  EXPECT_FLOAT_EQ(receiver->last().steer, 0);
}

TEST_F(VehicleControlHubTest, SendsOnlyWhileTheChaseCameraFollowsTheCar) {
  Touch(1, "DrivingPanel/AccelerateButton", eng::PointerPhase::Down);
  Step(5);
  EXPECT_TRUE(receiver->received.empty()) << "on foot nothing is sent";

  Drive();
  // Finger 1 is still down from the part on foot, so it is lifted and put down again to make a new
  // press now that the panel shows.
  Touch(1, "DrivingPanel/AccelerateButton", eng::PointerPhase::Up);
  Touch(1, "DrivingPanel/AccelerateButton", eng::PointerPhase::Down);
  Step(5);
  ASSERT_FALSE(receiver->received.empty());
  EXPECT_FLOAT_EQ(receiver->last().throttle, 1);
  // Nothing was received on foot and Drive steps no frames, so the five frames above account for
  // all five inputs.
  EXPECT_EQ(receiver->received.size(), 5u) << "once a frame";

  // The hero gets out: the car is told once to let go of everything, then nothing more.
  cam->SetEnabled(false);
  // The finger is never lifted after this, so hiding the panel has to end the hold by itself.
  Panel()->SetActive(false);
  Step();
  // Counted after the one frame in which the car is told to let go; the five frames that follow
  // must add nothing.
  size_t afterLeaving = receiver->received.size();
  EXPECT_FLOAT_EQ(receiver->last().throttle, 0);
  EXPECT_FALSE(receiver->last().handbrake);
  Step(5);
  EXPECT_EQ(receiver->received.size(), afterLeaving);
  EXPECT_FALSE(hub->held(traffic::DriveControl::Accelerate)) << "a hidden panel holds no button";
}

TEST_F(VehicleControlHubTest, TheViewButtonCyclesTheChaseCamerasViews) {
  eng::GameObject* bonnet = scene->CreateGameObject("BonnetView", &car->transform());
  // With one view in the list the cycle has two stops: the first tap goes from the chase view, -1,
  // to view 0, and the second goes back to -1.
  cam->switchViews = {eng::Ref<eng::GameObject>(bonnet)};
  Drive();
  Step();
  Tap("DrivingPanel/CameraButton");
  EXPECT_EQ(cam->currentView(), 0);
  Tap("DrivingPanel/CameraButton");
  EXPECT_EQ(cam->currentView(), -1);
}

}  // namespace
