#include "game/vehicles/VehicleOptimizer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/ExplodeCar.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/VehicleControl.h"

namespace game {
namespace {
constexpr double kAwakeAfterHit = 3.0;  // seconds a hit keeps a car awake
}  // namespace

ENG_REGISTER_COMPONENT(VehicleOptimizer, "VehicleOptimizer") {
  c.ReadOnly("seen", [](const VehicleOptimizer& o) { return eng::Json(o.seen()); });
  c.ReadOnly("awake", [](const VehicleOptimizer& o) { return eng::Json(o.awake()); });
}

// The car's root draws nothing itself; the car counts as seen while any of its parts is.
const eng::Bounds* VehicleOptimizer::PartsBox() const {
  const eng::Transform& root = transform();
  if (!localBoxKept_) {
    constexpr float kPartsTravel = 0.5f;  // units a part may move under the car between two looks
    anyPart_ = false;
    for (const eng::Ref<eng::Renderer>& r : renderers_) {
      eng::Renderer* p = r.Get();
      if (!p) continue;  // switched-off parts only widen the box: the answer stays safe
      eng::Bounds b = p->worldBounds();
      for (int k = 0; k < 8; ++k) {
        eng::Vec3 corner{k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z};
        eng::Vec3 local = root.InverseTransformPoint(corner);
        if (anyPart_) {
          localBox_.Encapsulate({local, local});
        } else {
          localBox_ = {local, local};
          anyPart_ = true;
        }
      }
    }
    eng::Vec3 travel{kPartsTravel, kPartsTravel, kPartsTravel};
    localBox_ = {localBox_.min - travel, localBox_.max + travel};
    localBoxKept_ = true;
    rootChange_ = root.changeCount() - 1;
  }
  if (!anyPart_) return nullptr;
  if (rootChange_ != root.changeCount()) {
    worldBox_ = localBox_.Transformed(root.localToWorldMatrix());
    rootChange_ = root.changeCount();
  }
  return &worldBox_;
}

bool VehicleOptimizer::seen() const {
  eng::Scene* scene = gameObject().scene();
  eng::RenderSystem* rs = scene ? scene->GetSystem<eng::RenderSystem>() : nullptr;
  if (rs) {
    const eng::Bounds* all = PartsBox();
    if (all && !rs->MaySeeBeforePass(*all)) return false;
  }
  for (const eng::Ref<eng::Renderer>& r : renderers_)
    if (eng::Renderer* p = r.Get(); p && p->isVisible()) return true;
  return false;
}

void VehicleOptimizer::Start() {
  for (eng::Renderer* r : gameObject().GetComponentsInChildren<eng::Renderer>(true)) renderers_.push_back(r);
  if (auto* rs = gameObject().scene()->GetSystem<eng::RenderSystem>()) {
    eng::Ref<VehicleOptimizer> self = this;
    for (const eng::Ref<eng::Renderer>& r : renderers_)
      rs->WatchVisibility(*r, [self](bool now) {
        if (now && self && self->isActiveAndEnabled()) self->OnPartSeen();
      });
  }
  if (!seen()) SetVehicleActive(false);
}

void VehicleOptimizer::OnPartSeen() {
  if (!awake_) SetVehicleActive(true);
}

// An awake car is asked every frame against the state last applied, so a car the hero leaves
// out of sight falls asleep at once, like any other unseen car. An asleep car is woken by the
// visibility pass when one of its parts comes into view (or by a hit), so it costs nothing a
// frame; it is asked once after falling asleep, in case it was put to sleep while in view.
void VehicleOptimizer::Update() {
  if (!awake_ && !askAgain_) return;
  askAgain_ = false;
  bool now = seen() || eng::Time::time() < wokenUntil_;
  if (now != awake_) SetVehicleActive(now);
}

void VehicleOptimizer::OnCollisionEnter(const eng::Collision& collision) {
  const eng::Rigidbody* other = collision.rigidbody;
  if (!other || other->isKinematic) return;
  wokenUntil_ = eng::Time::time() + kAwakeAfterHit;
  if (!awake_) SetVehicleActive(true);
}

void VehicleOptimizer::SetVehicleActive(bool active) {
  eng::GameObject& car = gameObject();
  auto* ai = car.GetComponent<traffic::AIVehicle>();
  if (ai && ai->vehicleStatus == traffic::VehicleStatus::Player) return;
  if (auto* body = car.GetComponent<eng::Rigidbody>()) body->SetKinematic(!active);
  if (auto* cc = car.GetComponent<CarComponents>()) cc->SetEnabled(active);
  if (ai) ai->SetEnabled(active);
  if (auto* control = car.GetComponent<traffic::VehicleControl>()) control->SetEnabled(active);
  if (auto* wreck = car.GetComponent<ExplodeCar>()) wreck->SetEnabled(active);
  awake_ = active;
  askAgain_ = !active;
  ForgetBox();
}

void VehicleOptimizer::ForgetPartsOf(const eng::GameObject& figure) {
  std::erase_if(renderers_, [&](const eng::Ref<eng::Renderer>& r) {
    const eng::Renderer* p = r.Get();
    return p && p->transform().IsChildOf(figure.transform());
  });
  ForgetBox();
}

void VehicleOptimizer::WakeForDriver() {
  auto* ai = gameObject().GetComponent<traffic::AIVehicle>();
  if (ai && ai->vehicleStatus == traffic::VehicleStatus::Player) return;
  SetVehicleActive(true);
}

}  // namespace game
