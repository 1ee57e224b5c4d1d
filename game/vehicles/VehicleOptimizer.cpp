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

// The car's root draws nothing itself; the car counts as seen while any of its parts is. Asked
// every frame of every car: the box around all its parts answers first for a car out of view.
const eng::Bounds* VehicleOptimizer::PartsBox() const {
  // Asleep, the car and its parts stand frozen: while the car itself has not moved, its box is
  // the one last worked out (its wheels may still turn in place, which changes no box).
  if (!awake_ && partsBoxKept_ && rootChange_ == transform().changeCount()) return anyPart_ ? &partsBox_ : nullptr;
  rootChange_ = transform().changeCount();
  bool same = partsBoxKept_ && partChanges_.size() == renderers_.size();
  for (size_t i = 0; same && i < renderers_.size(); ++i) {
    eng::Renderer* p = renderers_[i].Get();
    same = p ? p->transform().changeCount() == partChanges_[i] : partChanges_[i] == UINT32_MAX;
  }
  if (!same) {
    partChanges_.assign(renderers_.size(), UINT32_MAX);
    anyPart_ = false;
    for (size_t i = 0; i < renderers_.size(); ++i) {
      eng::Renderer* p = renderers_[i].Get();
      if (!p) continue;  // switched-off parts only widen the box: the answer stays safe
      partChanges_[i] = p->transform().changeCount();
      eng::Bounds b = p->worldBounds();
      if (anyPart_) {
        partsBox_.Encapsulate(b);
      } else {
        partsBox_ = b;
        anyPart_ = true;
      }
    }
    partsBoxKept_ = true;
  }
  return anyPart_ ? &partsBox_ : nullptr;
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
  if (!seen()) SetVehicleActive(false);
}

// Checked every frame against the state last applied, so a car the hero leaves out of sight
// falls asleep at once, like any other unseen car.
void VehicleOptimizer::Update() {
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
}

void VehicleOptimizer::ForgetPartsOf(const eng::GameObject& figure) {
  std::erase_if(renderers_, [&](const eng::Ref<eng::Renderer>& r) {
    const eng::Renderer* p = r.Get();
    return p && p->transform().IsChildOf(figure.transform());
  });
  partsBoxKept_ = false;
}

void VehicleOptimizer::WakeForDriver() {
  auto* ai = gameObject().GetComponent<traffic::AIVehicle>();
  if (ai && ai->vehicleStatus == traffic::VehicleStatus::Player) return;
  SetVehicleActive(true);
}

}  // namespace game
