#include "game/traversal/HookAim.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/traversal/Grapplinghook.h"

namespace game {

ENG_REGISTER_COMPONENT(HookAim, "HookAim") {
  c.Field("hook", &HookAim::hook);
  c.Field("shownWith", &HookAim::shownWith);
  c.Field("aimCone", &HookAim::aimCone);
  c.Field("searchFarther", &HookAim::searchFarther);
  c.Field("inRangeColor", &HookAim::inRangeColor);
  c.Field("outOfRangeColor", &HookAim::outOfRangeColor);
  c.Field("noTargetColor", &HookAim::noTargetColor);
  c.ReadOnly("hasTarget", [](const HookAim& a) { return eng::Json(a.hasTarget()); });
  c.ReadOnly("targetInRange", [](const HookAim& a) { return eng::Json(a.targetInRange()); });
}

namespace {

// The point of `box` nearest the line of sight: the sight's closest approach to the box's
// centre, held inside the box.
eng::Vec3 NearestToSight(const eng::Bounds& box, const eng::Vec3& eye, const eng::Vec3& aim) {
  eng::Vec3 c = box.center();
  eng::Vec3 onSight = eye + aim * std::max(0.0f, eng::Dot(c - eye, aim));
  return eng::Max(box.min, eng::Min(box.max, onSight));
}

}  // namespace

// The best target: the smallest angle off the sight wins; it must be in front, within the search
// distance of the launcher, and seen from it with nothing solid in between.
bool HookAim::FindTarget(const eng::Vec3& eye, const eng::Vec3& aim, const eng::Vec3& from, float range) {
  const eng::GameObject* hero = hook ? &hook->gameObject() : nullptr;
  float cosCone = std::cos(aimCone * eng::kDeg2Rad), best = -1;
  float search = range * searchFarther;
  // A hook is caught by its object's collider, which the physics world finds near the launcher
  // without a walk over every hook of the city.
  auto isHook = [](const eng::Collider& c) {
    return c.gameObject().CompareTag("Hookable") && c.gameObject().GetComponent<eng::Collider>() == &c;
  };
  eng::Bounds reach = eng::Bounds::FromCenterSize(from, eng::Vec3{2 * search, 2 * search, 2 * search});
  for (eng::Collider* collider : eng::Physics::CollidersInBox(reach, isHook)) {
    eng::Vec3 p = NearestToSight(collider->bounds(), eye, aim);
    eng::Vec3 toP = p - eye;
    float seen = toP.Length();
    if (seen < 1e-3f || Distance(p, from) > search) continue;
    float cosine = eng::Dot(toP / seen, aim);
    if (cosine < cosCone || cosine <= best) continue;
    eng::Vec3 line = p - from;
    float len = line.Length();
    eng::RaycastHit hit;
    if (len > 1e-3f && eng::Physics::RaycastPast(hero, from, line / len, hit, len - 0.2f)) continue;
    best = cosine;
    targetPoint_ = p;
  }
  return best >= 0;
}

void HookAim::Update() {
  Grapplinghook* grapple = hook.Get();
  eng::Camera* cam = eng::Camera::main();
  bool shown = grapple && cam && grapple->isActiveAndEnabled() &&
               (!shownWith || (shownWith->activeInHierarchy() && eng::GroupAlpha(*shownWith) > 0.01f));
  if (!shown) {
    if (grapple) grapple->ClearAim();
    hasTarget_ = false;
    PlaceReticle(false, {}, {});
    return;
  }
  eng::Vec3 eye = cam->transform().position(), aim = cam->transform().forward();
  eng::Vec3 from = grapple->HookHolder->transform().position();
  hasTarget_ = FindTarget(eye, aim, from, grapple->maxDistance);
  // A blind shot goes where the view's centre meets something, or as far as the hook flies.
  eng::Vec3 point = targetPoint_;
  if (!hasTarget_) {
    eng::RaycastHit hit;
    float reach = grapple->maxDistance + Distance(eye, from);
    point = eng::Physics::RaycastPast(&grapple->gameObject(), eye, aim, hit, reach) ? hit.point : eye + aim * reach;
  }
  // The flying hook's range is measured from the hero himself, and it must pass a little into
  // the target to catch.
  inRange_ = hasTarget_ && Distance(point, grapple->transform().position()) < grapple->maxDistance - kCatchMargin;

  // While the hook flies the hook itself keeps heading for the point it was aimed at.
  if (!Grapplinghook::Fired) grapple->AimAt(point);
  PlaceReticle(true, point, hasTarget_ ? (inRange_ ? inRangeColor : outOfRangeColor) : noTargetColor);
}

// The reticle's object is anchored at its canvas's lower-left corner; it is moved to the window
// point of `worldPoint` (kept on screen) in canvas units.
void HookAim::PlaceReticle(bool shown, const eng::Vec3& worldPoint, const eng::Color& color) {
  auto* image = gameObject().GetComponent<eng::Image>();
  if (image) image->SetEnabled(shown);
  if (!shown) return;
  if (image) image->color = color;
  auto* rect = gameObject().GetComponent<eng::RectTransform>();
  auto* canvas = gameObject().GetComponentInParent<eng::Canvas>();
  eng::Camera* cam = eng::Camera::main();
  if (!rect || !canvas || !cam) return;
  eng::Vec3 px = cam->WorldToScreenPoint(worldPoint);
  float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
  if (px.z <= 0) px = {w / 2, h / 2, 1};
  float scale = std::max(canvas->scaleFactor(), 1e-3f);
  rect->anchorMin = rect->anchorMax = {0, 0};
  rect->anchoredPosition = {std::clamp(px.x, 0.0f, w) / scale, (h - std::clamp(px.y, 0.0f, h)) / scale};
}

}  // namespace game
