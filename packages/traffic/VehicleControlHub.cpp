#include "packages/traffic/VehicleControlHub.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "packages/traffic/DriveInputReceiver.h"
#include "packages/traffic/VehicleCamera.h"

namespace traffic {

namespace {

// The receiver on the car's root, else the first one below it.
eng::Component* FindReceiver(eng::GameObject& car) {
  // A disabled receiver is passed over, so switching it off mid-drive makes Update treat the car
  // as left.
  for (eng::Component* c : car.GetComponentsInChildren<eng::Component>())
    if (dynamic_cast<DriveInputReceiver*>(c) && c->enabled()) return c;
  return nullptr;
}

void Send(eng::Component& receiver, const DriveInput& input) {
  eng::Scene::Call(receiver, "SetDriveInput",
                   [&] { dynamic_cast<DriveInputReceiver&>(receiver).SetDriveInput(input); });
}

// Guards the index into held_, since bindings pass a plain int: 0 to 4 pass, -1 and 5 (Count) do
// not.
bool ValidControl(int control) { return control >= 0 && control < static_cast<int>(DriveControl::Count); }

}  // namespace

VehicleCamera* VehicleControlHub::Camera() {
  // An assigned camera wins over the search; while none is found, the search runs again at each
  // call.
  if (!vehicleCamera)
    if (eng::Scene* s = gameObject().scene())
      vehicleCamera = eng::Ref<VehicleCamera>(s->FindObjectOfType<VehicleCamera>(true));
  return vehicleCamera.Get();
}

void VehicleControlHub::CameraViewButtonEvent() { Camera()->NextView(); }  // no camera: ends here

void VehicleControlHub::PressButtonEvent(int control) {
  if (ValidControl(control)) held_[control] = true;
}

void VehicleControlHub::ReleaseButtonEvent(int control) {
  if (ValidControl(control)) held_[control] = false;
}

bool VehicleControlHub::held(DriveControl control) const { return held_[static_cast<int>(control)]; }

DriveInput VehicleControlHub::Wanted() const {
  using eng::Input;
  using eng::Key;
  // The keys drive in either mode (a desktop player has them, whatever the level's mode), and
  // the on-screen buttons do too: a key or a button held is held.
  bool left = Input::GetKey(Key::A) || Input::GetKey(Key::Left) || held(DriveControl::SteerLeft);
  bool right = Input::GetKey(Key::D) || Input::GetKey(Key::Right) || held(DriveControl::SteerRight);
  bool accelerate = Input::GetKey(Key::W) || Input::GetKey(Key::Up) || held(DriveControl::Accelerate);
  bool brake = Input::GetKey(Key::S) || Input::GetKey(Key::Down) || held(DriveControl::Brake);
  bool handbrake = Input::GetKey(Key::B) || Input::GetKey(Key::LeftControl) || held(DriveControl::Handbrake);
  DriveInput in;
  in.steer = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  in.throttle = accelerate ? 1.0f : 0.0f;
  in.brake = brake ? 1.0f : 0.0f;
  in.handbrake = handbrake;
  return in;
}

void VehicleControlHub::Update() {
  DriveInput wanted = Wanted();
  // The wheel turns towards where the player steers instead of snapping, keyboard or touch.
  float step = steerRate * eng::Time::deltaTime();
  float steer = input_.steer;
  if (std::fabs(wanted.steer - steer) <= step) steer = wanted.steer;
  else steer += wanted.steer > steer ? step : -step;
  wanted.steer = steer;
  input_ = wanted;

  VehicleCamera* cam = Camera();
  eng::GameObject* car = cam ? cam->followed() : nullptr;
  eng::Component* receiver = car ? ReceiverOn(*car) : nullptr;
  if (receiver != lastReceiver_.Get()) SendNeutralToLast();
  if (!receiver) return;
  lastReceiver_ = eng::Ref<eng::Component>(receiver);
  Send(*receiver, input_);
}

// The receiver found last serves while it is on the same car and enabled, so the car's parts
// are looked through only when the car changes.
eng::Component* VehicleControlHub::ReceiverOn(eng::GameObject& car) {
  eng::Component* last = lastReceiver_.Get();
  if (last && last->enabled() && receiverCar_.Get() == &car) return last;
  receiverCar_ = &car;
  return FindReceiver(car);
}

// Update no longer runs while disabled, so the last car would otherwise keep its last input.
void VehicleControlHub::OnDisable() { SendNeutralToLast(); }

// A car the player no longer drives keeps no pedal or wheel held.
void VehicleControlHub::SendNeutralToLast() {
  if (eng::Component* last = lastReceiver_.Get()) Send(*last, DriveInput{});
  lastReceiver_.Reset();
}

ENG_REGISTER_COMPONENT(VehicleControlHub, "VehicleControlHub") {
  c.Field("controlMode", &VehicleControlHub::controlMode);
  c.Field("getInButton", &VehicleControlHub::getInButton);
  c.Field("vehicleCamera", &VehicleControlHub::vehicleCamera);
  c.Field("driving", &VehicleControlHub::driving);
  c.Field("steerRate", &VehicleControlHub::steerRate);
  c.Handler("GetInButtonEvent", &VehicleControlHub::GetInButtonEvent);
  c.Handler("GetOutButtonEvent", &VehicleControlHub::GetOutButtonEvent);
  c.Handler("CameraViewButtonEvent", &VehicleControlHub::CameraViewButtonEvent);
  c.Handler("PressButtonEvent", &VehicleControlHub::PressButtonEvent);
  c.Handler("ReleaseButtonEvent", &VehicleControlHub::ReleaseButtonEvent);
  c.ReadOnly("steer", [](const VehicleControlHub& h) { return eng::Json(h.currentInput().steer); });
  c.ReadOnly("throttle", [](const VehicleControlHub& h) { return eng::Json(h.currentInput().throttle); });
  c.ReadOnly("brake", [](const VehicleControlHub& h) { return eng::Json(h.currentInput().brake); });
  c.ReadOnly("handbrake", [](const VehicleControlHub& h) { return eng::Json(h.currentInput().handbrake); });
}

}  // namespace traffic
