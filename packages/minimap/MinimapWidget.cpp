/*
 * Draws the minimap as layers of UI children: a rim, a face, a ground layer and an icon layer.
 * Start builds them, and OnGUI does nothing until the last two exist. Each OnGUI call then takes
 * the current view and map radius, clears both drawing layers and refills them, ground patches
 * first and icons after. Positions pass through the projection functions, which give 1 at the rim,
 * and are scaled to canvas units here. The marks left from the last pass also feed the read-only
 * rim arrow count.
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
#include "packages/minimap/MinimapArea.h"
#include "packages/minimap/MinimapAreaIndex.h"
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
  c.Field("outlineColor", &MinimapWidget::outlineColor);
  c.ReadOnly("drawnIcons", [](const MinimapWidget& w) { return Json(w.drawnIcons()); });
  c.ReadOnly("drawnAreas", [](const MinimapWidget& w) { return Json(w.drawnAreas()); });
  c.ReadOnly("rimArrows", [](const MinimapWidget& w) {
    return Json(std::count_if(w.marks().begin(), w.marks().end(), [](const MinimapMark& m) { return m.onRim; }));
  });
}

namespace {

// The anchors stretch the child over its parent, so `size` is added to the parent's size: zero
// fills it and a negative value insets it.
GameObject& Child(GameObject& parent, const char* name, Vec2 size = {0, 0}) {
  GameObject* g = parent.scene()->CreateGameObject(name, &parent.transform());
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = size;
  return *g;
}

void Paint(GameObject& g, const Color& c, float cornerRadius) {
  Image* img = g.AddComponent<Image>();
  img->color = c;
  img->raycastTarget = false;  // the map never takes touches from the game's controls
  img->sprite = "builtin:rounded";
  img->cornerRadius = cornerRadius;
}

// With +y up, a quarter turn takes (0, 1) to (1, 0), so up becomes right, matching the clockwise
// angles of MinimapHeading.
Vec2 Turned(Vec2 p, float heading) {  // clockwise by `heading` radians
  float c = std::cos(heading), s = std::sin(heading);
  return {p.x * c + p.y * s, -p.x * s + p.y * c};
}

// The outline of an icon of size `s` about the origin, pointing `heading` radians clockwise.
std::vector<Vec2> Outline(MinimapShape shape, float s, float heading) {
  // Shapes are laid out facing +y, the map's up, before turning. The circle returns early because
  // a turn would not show on it.
  std::vector<Vec2> p;
  switch (shape) {
    case MinimapShape::Circle:
      for (int i = 0; i < 14; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 14;
        p.push_back({std::cos(a) * s * 0.5f, std::sin(a) * s * 0.5f});
      }
      return p;
    case MinimapShape::Square:
      p = {{-s * 0.45f, -s * 0.45f}, {s * 0.45f, -s * 0.45f}, {s * 0.45f, s * 0.45f}, {-s * 0.45f, s * 0.45f}};
      break;
    case MinimapShape::Diamond:
      p = {{0, -s * 0.6f}, {s * 0.6f, 0}, {0, s * 0.6f}, {-s * 0.6f, 0}};
      break;
    case MinimapShape::Triangle:
      p = {{0, s * 0.55f}, {s * 0.5f, -s * 0.4f}, {-s * 0.5f, -s * 0.4f}};
      break;
    case MinimapShape::Arrow:  // a broad head with a notch at the back: which way he faces
      p = {{0, s * 0.75f}, {s * 0.55f, -s * 0.55f}, {0, -s * 0.25f}, {-s * 0.55f, -s * 0.55f}};
      break;
    case MinimapShape::Car:
      p = {{-s * 0.3f, -s * 0.55f}, {s * 0.3f, -s * 0.55f}, {s * 0.3f, s * 0.55f}, {-s * 0.3f, s * 0.55f}};
      break;
  }
  for (Vec2& q : p) q = Turned(q, heading);
  return p;
}

// The arrow's outline is not convex: it is drawn as two triangles that share the notch.
void Fill(Shapes& shapes, MinimapShape shape, const std::vector<Vec2>& outline, Vec2 at, const Color& c) {
  // The split runs from the tip p[0] to the notch p[2], so this depends on the corner order
  // Outline gives the arrow. The other outlines are convex and go in whole.
  std::vector<Vec2> p;
  for (Vec2 q : outline) p.push_back({q.x + at.x, q.y + at.y});
  if (shape == MinimapShape::Arrow) {
    shapes.Polygon({p[0], p[1], p[2]}, c);
    shapes.Polygon({p[0], p[2], p[3]}, c);
    return;
  }
  shapes.Polygon(std::move(p), c);
}

}  // namespace

void MinimapWidget::Start() { Build(); }

void MinimapWidget::Build() {
  UiRect r = LayoutRect(gameObject());
  float side = std::min(r.w, r.h);
  // Half the side as corner radius makes a square a disc. The face's radius shrinks by the rim
  // width, which keeps the band even: side 200 and rim 4 give radii 100 and 96.
  float corner = round ? side * 0.5f : side * 0.16f;
  Paint(Child(gameObject(), "Rim"), rimColor, corner);
  Paint(Child(gameObject(), "Face", {-2 * rimWidth, -2 * rimWidth}), backgroundColor, std::max(0.0f, corner - rimWidth));
  ground_ = Child(gameObject(), "Ground").AddComponent<Shapes>();
  icons_ = Child(gameObject(), "Icons").AddComponent<Shapes>();
}

// Without a target the centre stays at the view's default, and without any camera the yaw stays 0,
// which puts +z at the top.
MinimapView MinimapWidget::CurrentView() const {
  MinimapView v;
  v.worldRadius = worldRadius;
  if (GameObject* t = target.Get()) v.center = t->transform().position();
  Camera* cam = viewCamera ? viewCamera.Get() : Camera::main();
  if (cam) v.cameraYaw = YawDegrees(cam->transform().forward());
  return v;
}

// Distance from the centre to the inner edge of the rim: a 200 by 160 rect with a rim of 4 gives
// 76. The floor of 1 keeps the radius positive in a tiny rect.
float MinimapWidget::MapRadius() const {
  UiRect r = LayoutRect(gameObject());
  return std::max(1.0f, std::min(r.w, r.h) * 0.5f - rimWidth);
}

void MinimapWidget::DrawGround(const MinimapView& view, float radiusUnits) {
  Shapes& g = ground_.Follow();
  g.Clear();
  drawnAreas_ = 0;
  // Every street cell of the city is an area: only those filed near the centre are asked
  // about, the cheap distance test first.
  MinimapAreaIndex::Get().Near({view.center.x, view.center.z}, worldRadius, candidates_);
  std::vector<MinimapArea*> near;
  for (MinimapArea* a : candidates_) {
    Vec3 c = a->transform().position();
    float dx = c.x - view.center.x, dz = c.z - view.center.z;
    float reach = worldRadius + 0.5f * std::sqrt(a->size.x * a->size.x + a->size.y * a->size.y);
    if (dx * dx + dz * dz > reach * reach) continue;
    // The index also holds patches that are switched off or belong to another scene, so both are
    // sorted out here.
    if (a->isActiveAndEnabled() && a->gameObject().scene() == gameObject().scene()) near.push_back(a);
  }
  // Stable, so patches of equal order keep the order of adding that Near returns and overlaps do
  // not swap from one draw to the next.
  std::stable_sort(near.begin(), near.end(), [](MinimapArea* x, MinimapArea* y) { return x->order < y->order; });
  float scale = radiusUnits;  // map units (1 = rim) to canvas units
  for (MinimapArea* a : near) {
    std::vector<Vec2> poly;
    // A disc is convex, so a patch with all its corners inside lies wholly inside and needs no
    // clipping.
    bool inside = true;
    for (Vec2 corner : a->Corners()) {
      Vec2 m = ProjectPlanToMinimap(view, corner);
      Vec2 p{m.x * scale, m.y * scale};
      inside = inside && p.x * p.x + p.y * p.y <= radiusUnits * radiusUnits;
      poly.push_back(p);
    }
    if (!inside) poly = ClipToDisc(poly, radiusUnits);
    if (poly.empty()) continue;
    g.Polygon(std::move(poly), a->color);
    ++drawnAreas_;
  }
}

void MinimapWidget::DrawIcon(const MinimapMark& m) {
  Shapes& g = icons_.Follow();
  const MinimapIcon& icon = *m.icon;
  // The lower limit on icon.size keeps a zero or negative value from bringing s to zero, by which
  // `grow` divides.
  float s = iconSize * std::max(0.1f, icon.size);
  MinimapShape shape = m.onRim ? MinimapShape::Triangle : icon.shape;
  bool turned = m.onRim || icon.turnWithObject || shape == MinimapShape::Arrow;
  std::vector<Vec2> fill = Outline(shape, s, turned ? m.heading * kDeg2Rad : 0.0f);
  // Scaling about the centre leaves a border: at s = 16 the factor is 1.25, so a circle's radius
  // goes from 8 to 10. The enlarged copy is drawn first and the fill covers its middle.
  float grow = (s + 4) / s;
  std::vector<Vec2> edge = fill;
  for (Vec2& q : edge) q = {q.x * grow, q.y * grow};
  Fill(g, shape, edge, m.position, outlineColor);
  Fill(g, shape, fill, m.position, icon.color);
}

void MinimapWidget::OnGUI() {
  if (!icons_ || !ground_) return;
  MinimapView view = CurrentView();
  float radiusUnits = MapRadius();
  DrawGround(view, radiusUnits);

  std::vector<MinimapIcon*> shown = MinimapIcon::VisibleIcons();
  GameObject* centre = target.Get();
  // Lower orders first; the followed object's icons last, so they are drawn on top.
  auto followed = [centre](const MinimapIcon* i) {
    return centre && (&i->gameObject() == centre || i->transform().IsChildOf(centre->transform()));
  };
  std::stable_sort(shown.begin(), shown.end(), [&](const MinimapIcon* a, const MinimapIcon* b) {
    bool fa = followed(a), fb = followed(b);
    // When just one of the two is followed it goes last whatever the orders say, so a hero icon of
    // order 0 still lands above an enemy of order 5.
    return fa != fb ? fb : a->order < b->order;
  });
  marks_.clear();
  icons_->Clear();
  // Smaller than the ground's radius by half a standard icon: 76 with icons of 16 gives 68, where
  // a clamped icon is centred.
  float iconRange = std::max(1.0f, radiusUnits - iconSize * 0.5f);  // icons stay inside the rim
  for (MinimapIcon* icon : shown) {
    // The icon registry is shared by all scenes.
    if (icon->gameObject().scene() != gameObject().scene()) continue;
    MinimapPoint p = ProjectToMinimap(view, icon->transform().position(), icon->clampToEdge);
    if (!p.inside && !icon->clampToEdge) continue;
    MinimapMark m;
    m.icon = icon;
    m.position = {p.position.x * iconRange, p.position.y * iconRange};
    m.onRim = !p.inside;
    // Passing x before y measures the angle clockwise from up: a point at (1, 0) gives 90, so the
    // rim triangle points outward, toward the object.
    m.heading = m.onRim ? std::atan2(p.position.x, p.position.y) * kRad2Deg
                        : MinimapHeading(view, YawDegrees(icon->transform().forward()));
    marks_.push_back(m);
    DrawIcon(m);
  }
}

}  // namespace minimap
