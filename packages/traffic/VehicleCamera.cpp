#include "packages/traffic/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace traffic {

namespace {

float HeadingOf(const eng::Transform& t) {
  eng::Vec3 f = t.forward();
  // A car pointing straight up or down has no horizontal forward direction, so the yaw comes from
  // its Euler angles.
  if (std::fabs(f.x) < 1e-5f && std::fabs(f.z) < 1e-5f) return t.eulerAngles().y;
  return eng::YawDegrees(f);
}

}  // namespace

// A component that starts disabled thus has its engine camera off too.
void VehicleCamera::Awake() { SyncEngineCamera(enabled()); }

void VehicleCamera::OnEnable() {
  SyncEngineCamera(true);
  placed_ = false;  // the first frame after switching on places the camera at once
}

void VehicleCamera::OnDisable() { SyncEngineCamera(false); }

void VehicleCamera::SyncEngineCamera(bool on) {
  if (auto* cam = gameObject().GetComponent<eng::Camera>()) cam->SetEnabled(on);
}

void VehicleCamera::SetHeight(float newHeight) { height = newHeight; }

void VehicleCamera::NextView() {
  int count = static_cast<int>(switchViews.size());
  // With two views the index runs -1, 0, 1, -1; with none it stays at -1.
  currentView_ = currentView_ + 1 >= count ? -1 : currentView_ + 1;
  if (currentView_ < 0) placed_ = false;  // back to the chase view without a swoop through the car
}

void VehicleCamera::Snap() { Place(0, true); }

void VehicleCamera::Update() {
  if (eng::Input::GetKeyDown(eng::Key::C)) NextView();
  Place(eng::Time::deltaTime(), false);
}

namespace {
constexpr float kThinObstacle = 0.8f;  // world units across: posts, trunks
constexpr int kMostThinPassed = 3;
}  // namespace

void VehicleCamera::Place(float dt, bool snap) {
  eng::GameObject* car = target.Get();
  if (!car) return;
  if (currentView_ >= static_cast<int>(switchViews.size())) currentView_ = -1;
  if (currentView_ >= 0) {
    if (eng::GameObject* view = switchViews[static_cast<size_t>(currentView_)].Get()) {
      transform().SetPositionAndRotation(view->transform().position(), view->transform().rotation());
      return;
    }
    currentView_ = -1;  // a view that is gone falls back to the chase view
    snap = true;
  }
  snap = snap || !placed_ || placedFor_ != car;

  const eng::Transform& t = car->transform();
  float heading = HeadingOf(t);
  if (snap) yaw_ = heading;
  else yaw_ += eng::DeltaAngle(yaw_, heading) * (1 - std::exp(-turnSharpness * dt));

  eng::Vec3 pivot = t.position() + eng::Vec3{0, height, 0};
  eng::Quat view = eng::Quat::Euler(angle, yaw_, 0);
  eng::Vec3 back = view * eng::Vec3{0, 0, -1};
  eng::Vec3 wanted = pivot + back * distance;
  if (snap) position_ = wanted;
  else position_ = eng::Lerp(position_, wanted, 1 - std::exp(-followSharpness * dt));

  // Kept out of walls and other cars: a ball of the clearance radius is swept from the car towards
  // the camera and the camera stops where it first meets something solid. Thin things (a lamp post
  // or a tree behind a parked car) are passed: they hide a sliver of the view, where stopping in
  // front of them would leave the camera on the car's boot.
  eng::Vec3 toCamera = position_ - pivot;
  float len = toCamera.Length();
  if (len > 1e-4f) {
    eng::Vec3 dir = toCamera / len;
    eng::Vec3 from = pivot;
    float left = len;
    for (int passed = 0; passed <= kMostThinPassed; ++passed) {
      eng::RaycastHit hit;
      if (!eng::Physics::SphereCast(car, from, wallClearance, dir, hit, left)) break;
      eng::Vec3 size = hit.collider->bounds().size();
      float across = std::max(size.x, size.z) + 2 * wallClearance;
      bool thin = std::max(size.x, size.z) < kThinObstacle && passed < kMostThinPassed;
      if (!thin || hit.distance + across >= left) {
        position_ = from + dir * hit.distance;
        break;
      }
      from = from + dir * (hit.distance + across);
      left -= hit.distance + across;
    }
  }

  eng::Vec3 look = pivot - position_;
  eng::Quat rotation = look.SqrLength() > 1e-6f ? eng::Quat::LookRotation(look) : view;
  transform().SetPositionAndRotation(position_, rotation);
  placed_ = true;
  placedFor_ = car;
}

ENG_REGISTER_COMPONENT(VehicleCamera, "VehicleCamera") {
  c.Field("target", &VehicleCamera::target);
  c.Field("distance", &VehicleCamera::distance);
  c.Field("height", &VehicleCamera::height);
  c.Field("angle", &VehicleCamera::angle);
  c.Field("switchViews", &VehicleCamera::switchViews);
  c.Field("followSharpness", &VehicleCamera::followSharpness);
  c.Field("turnSharpness", &VehicleCamera::turnSharpness);
  c.Field("wallClearance", &VehicleCamera::wallClearance);
  c.ReadOnly("currentView", [](const VehicleCamera& v) { return eng::Json(v.currentView()); });
}

}  // namespace traffic
