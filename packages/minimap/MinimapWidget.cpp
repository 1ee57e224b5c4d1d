/*
 * Builds the map's frame once at start and, on each interface pass, lays out the visible icons
 * around the followed target. A pass takes the view from target and camera, projects the shown
 * icons of the widget's own scene, skips those out of range that do not clamp, and gives the rest
 * pooled objects in drawing order. Pool entries left over are switched off, so objects are reused
 * as icons come and go.
 */
#include "packages/minimap/MinimapWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "packages/minimap/MinimapIcon.h"

namespace minimap {
using namespace eng;

ENG_REGISTER_COMPONENT(MinimapWidget, "MinimapWidget") {
  c.Field("target", &MinimapWidget::target);
  c.Field("viewCamera", &MinimapWidget::viewCamera);
  c.Field("worldRadius", &MinimapWidget::worldRadius);
  c.Field("iconSize", &MinimapWidget::iconSize);
  c.Field("round", &MinimapWidget::round);
  c.Field("rimWidth", &MinimapWidget::rimWidth);
  c.Field("rimColor", &MinimapWidget::rimColor);
  c.Field("backgroundColor", &MinimapWidget::backgroundColor);
  c.ReadOnly("drawnIcons", [](const MinimapWidget& w) { return Json(w.drawnIcons()); });
}

namespace {

// With stretched anchors `size` is added to the parent's size, so {-10, -10} insets the child by 5
// on each side; without them it is the child's own size.
GameObject& Child(GameObject& parent, const char* name, Vec2 size = {0, 0}, bool stretch = true) {
  GameObject* g = parent.scene()->CreateGameObject(name, &parent.transform());
  auto* rt = g->AddComponent<RectTransform>();
  if (stretch) {
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
  }
  rt->sizeDelta = size;
  return *g;
}

Image& Paint(GameObject& g, const Color& c, float cornerRadius) {
  Image* img = g.GetComponent<Image>();
  if (!img) img = g.AddComponent<Image>();
  img->color = c;
  img->raycastTarget = false;  // the map never takes touches from the game's controls
  img->sprite = cornerRadius > 0 ? "builtin:rounded" : "";
  img->cornerRadius = cornerRadius;
  return *img;
}

}  // namespace

void MinimapWidget::Start() { Build(); }

void MinimapWidget::Build() {
  UiRect r = LayoutRect(gameObject());
  float side = std::min(r.w, r.h);
  // Half the side turns the square into a circle: a side of 200 gives a radius of 100, or 32 for
  // the rounded square.
  float corner = round ? side * 0.5f : side * 0.16f;
  Paint(Child(gameObject(), "Rim"), rimColor, corner);
  GameObject& face = Child(gameObject(), "Face", {-2 * rimWidth, -2 * rimWidth});
  // Taking the rim width off the radius keeps the face's corners parallel to the rim's.
  Paint(face, backgroundColor, std::max(0.0f, corner - rimWidth));
  // Faint cross through the centre: where the hero stands and which way the camera looks.
  GameObject& cross = Child(gameObject(), "Cross");
  // The bar stretches with its parent, so 2 - r.w leaves it 2 units wide.
  Paint(Child(cross, "Vertical", {2 - r.w, -2 * rimWidth - 8}), Color(1, 1, 1, 0.12f), 0);
  Paint(Child(cross, "Horizontal", {-2 * rimWidth - 8, 2 - r.h}), Color(1, 1, 1, 0.12f), 0);
  icons_ = &Child(gameObject(), "Icons");
}

MinimapView MinimapWidget::CurrentView() const {
  MinimapView v;
  v.worldRadius = worldRadius;
  if (GameObject* t = target.Get()) v.center = t->transform().position();
  // An unset viewCamera falls back to the main camera; with no camera at all the yaw stays 0 and
  // map up is +z.
  Camera* cam = viewCamera ? viewCamera.Get() : Camera::main();
  if (cam) v.cameraYaw = YawDegrees(cam->transform().forward());
  return v;
}

GameObject& MinimapWidget::IconObject(size_t i) {
  // The pool only grows, and index i keeps the same object from pass to pass.
  while (pool_.size() <= i) {
    GameObject& g = Child(icons_.Follow(), ("Icon" + std::to_string(pool_.size())).c_str(), {0, 0}, false);
    Paint(g, Color::White(), 0);
    // Parts of the drawn shapes: the pointer of an arrow, the steps of a triangle.
    for (const char* part : {"Tip", "Step1", "Step2"}) {
      // Creation order matters: Place finds these parts by child index, Tip 0, Step1 1, Step2 2.
      GameObject& p = Child(g, part, {0, 0}, false);
      Paint(p, Color::White(), 0);
    }
    pool_.push_back(&g);
  }
  return pool_[i].Follow();
}

void MinimapWidget::Place(GameObject& g, const MinimapIcon& icon, const MinimapView& view, float radiusUnits) {
  MinimapPoint p = ProjectToMinimap(view, icon.transform().position(), icon.clampToEdge);
  float s = iconSize * std::max(0.1f, icon.size);
  auto* rt = g.GetComponent<RectTransform>();
  rt->anchoredPosition = {p.position.x * radiusUnits, p.position.y * radiusUnits};
  rt->sizeDelta = {s, s};
  // Sized for exactly the three parts IconObject creates; another child under an icon needs a
  // larger array.
  GameObject* parts[3];
  int n = 0;
  for (Transform* c : g.transform().children()) parts[n++] = &c->gameObject();
  // A pooled object may have shown another shape last pass, so all parts go off and the shape
  // turns on what it needs.
  for (GameObject* part : parts) part->SetActive(false);
  auto part = [&](int i, Vec2 pos, Vec2 size, float corner) {
    parts[i]->SetActive(true);
    auto* prt = parts[i]->GetComponent<RectTransform>();
    prt->anchoredPosition = pos;
    prt->sizeDelta = size;
    Paint(*parts[i], icon.color, corner);
  };
  switch (icon.shape) {
    case MinimapShape::Circle:
      Paint(g, icon.color, s * 0.5f);
      break;
    case MinimapShape::Square:
      Paint(g, icon.color, s * 0.12f);
      break;
    case MinimapShape::Triangle:
      // Three stacked bars, widest at the bottom: a triangle without rotated quads.
      Paint(g, Color(0, 0, 0, 0), 0);
      part(0, {0, -s / 3}, {s, s / 3}, 0);
      part(1, {0, 0}, {s * 0.64f, s / 3}, 0);
      part(2, {0, s / 3}, {s * 0.3f, s / 3}, 0);
      break;
    case MinimapShape::Arrow: {
      // A disc with a pointer dot ahead of it, in the direction the object faces on the map.
      Paint(g, icon.color, s * 0.5f);
      float heading = icon.turnWithObject ? MinimapHeading(view, YawDegrees(icon.transform().forward())) : 0.0f;
      // Heading runs clockwise from up, hence sine for x and cosine for y: at 90 degrees with s =
      // 16 the dot sits 12 units to the right.
      Vec2 ahead{std::sin(heading * kDeg2Rad) * s * 0.75f, std::cos(heading * kDeg2Rad) * s * 0.75f};
      part(0, ahead, {s * 0.5f, s * 0.5f}, s * 0.25f);
      break;
    }
  }
}

void MinimapWidget::OnGUI() {
  // The icon layer exists only once Build has run.
  if (!icons_) return;
  MinimapView view = CurrentView();
  UiRect r = LayoutRect(gameObject());
  // Leaves room for the rim and half a standard icon, so one clamped to the edge stays within the
  // frame: a side of 200 with the default sizes gives 100 - 5 - 8 = 87.
  float radiusUnits = std::max(1.0f, std::min(r.w, r.h) * 0.5f - rimWidth - iconSize * 0.5f);
  std::vector<MinimapIcon*> shown = MinimapIcon::VisibleIcons();
  GameObject* centre = target.Get();
  // The followed object's icons go last so they are drawn on top.
  std::stable_partition(shown.begin(), shown.end(), [centre](MinimapIcon* i) {
    // True means "not the target's", which moves those icons to the front; the stable partition
    // keeps creation order within both groups.
    return !centre || (&i->gameObject() != centre && !i->transform().IsChildOf(centre->transform()));
  });
  size_t used = 0;
  for (MinimapIcon* icon : shown) {
    // The icon registry is shared by the whole program, so icons of other scenes are filtered out
    // here.
    if (icon->gameObject().scene() != gameObject().scene()) continue;
    MinimapPoint p = ProjectToMinimap(view, icon->transform().position(), icon->clampToEdge);
    // Skipping before IconObject is called keeps the used pool entries contiguous from 0, which
    // the switch-off loop below relies on.
    if (!p.inside && !icon->clampToEdge) continue;
    GameObject& g = IconObject(used++);
    g.SetActive(true);
    Place(g, *icon, view, radiusUnits);
  }
  for (size_t i = used; i < pool_.size(); ++i)
    if (GameObject* g = pool_[i].Get(); g && g->activeSelf()) g->SetActive(false);
  drawn_ = static_cast<int>(used);
}

}  // namespace minimap
