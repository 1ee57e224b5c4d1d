/*
 * Animates a burning or steaming effect from child shapes. Start records each matching child's
 * resting place, scale and opacity, and Update works from those records, not from the child's
 * current values, so changes do not build up from frame to frame.
 */
#include "game/vehicles/FlameSmoke.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace game {

ENG_REGISTER_COMPONENT(FlameSmoke, "FlameSmoke") {
  c.Field("riseHeight", &FlameSmoke::riseHeight);
  c.Field("riseTime", &FlameSmoke::riseTime);
  c.Field("puffGrowth", &FlameSmoke::puffGrowth);
  c.Field("flicker", &FlameSmoke::flicker);
}

void FlameSmoke::Start() {
  int puffs = 0;
  for (eng::Transform* child : transform().children()) {
    eng::GameObject& g = child->gameObject();
    Part p;
    p.object = &g;
    p.localPosition = child->localPosition();
    p.scale = child->localScale();
    p.flame = g.name.rfind("Flame", 0) == 0;
    if (!p.flame && g.name.rfind("Puff", 0) != 0) continue;
    if (auto* r = g.GetComponent<eng::MeshRenderer>()) p.alpha = r->material().color.a;
    // Offsets keep the parts out of step: puffs start at 0, 0.37, 0.74 of the climb, and a fourth
    // at 1.11 wraps to 0.11 in Update.
    p.phase = p.flame ? static_cast<float>(parts_.size()) * 1.7f : 0.37f * static_cast<float>(puffs++);
    parts_.push_back(p);
  }
}

void FlameSmoke::Update() {
  float dt = eng::Time::deltaTime();
  time_ += dt;
  for (Part& p : parts_) {
    eng::GameObject* g = p.object.Get();
    if (!g) continue;
    eng::Transform& t = g->transform();
    auto* r = g->GetComponent<eng::MeshRenderer>();
    if (p.flame) {
      // The weights add up to 1, so w stays within -1 to 1: with flicker 0.3 the size runs from
      // 0.7 to 1.3 times.
      float w = std::sin(time_ * 13.0f + p.phase) * 0.6f + std::sin(time_ * 29.0f + 2.0f * p.phase) * 0.4f;
      t.SetLocalScale(p.scale * (1.0f + flicker * w));
      if (r) r->material().color.a = p.alpha * (0.8f + 0.2f * w);
      continue;
    }
    p.phase += dt / std::max(riseTime, 0.05f);
    p.phase -= std::floor(p.phase);
    eng::Vec3 base = transform().TransformPoint(p.localPosition);
    t.SetPosition(base + eng::Vec3::Up() * (riseHeight * p.phase));
    t.SetLocalScale(p.scale * (1.0f + (puffGrowth - 1.0f) * p.phase));
    // Zero at both ends, which hides the jump back down; at phase 0.1 it is 0.9 x 0.6 = 0.54.
    if (r) r->material().color.a = p.alpha * (1.0f - p.phase) * std::min(1.0f, p.phase * 6.0f);
  }
}

}  // namespace game
