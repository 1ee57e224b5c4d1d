/*
 * Tests once per frame whether the object may go: first the removed_ latch, then the distance,
 * then visibility, so renderers are queried only for objects already far away. Start fills seen_
 * from the renderer's present state, and the visibility callbacks keep it current from there.
 */
#include "packages/traffic/FarObjectRemover.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace traffic {

void FarObjectRemover::Start() {
  if (auto* r = gameObject().GetComponent<eng::Renderer>()) seen_ = r->isVisible();
}

bool FarObjectRemover::seen() const {
  if (gameObject().GetComponent<eng::Renderer>()) return seen_;
  for (eng::Renderer* r : gameObject().GetComponentsInChildren<eng::Renderer>())
    if (r->isVisible()) return true;
  return false;
}

const eng::Transform* FarObjectRemover::Reference() const {
  if (eng::GameObject* g = reference.Get()) return &g->transform();
  if (eng::Camera* cam = eng::Camera::main()) return &cam->transform();
  return nullptr;
}

void FarObjectRemover::Update() {
  if (removed_) return;
  const eng::Transform* from = Reference();
  // Without a reference object or a main camera nothing is removed. At exactly `distance` the
  // object still stays.
  if (!from || eng::Distance(from->position(), transform().position()) <= distance || seen()) return;
  // Latched before the callback, so another Update before the object is gone cannot report it
  // twice.
  removed_ = true;
  if (onRemoved) onRemoved(gameObject());
  eng::Destroy(&gameObject());
}

ENG_REGISTER_COMPONENT(FarObjectRemover, "FarObjectRemover") {
  c.Field("reference", &FarObjectRemover::reference);
  c.Field("distance", &FarObjectRemover::distance);
  c.ReadOnly("seen", [](const FarObjectRemover& r) { return eng::Json(r.seen()); });
}

}  // namespace traffic
