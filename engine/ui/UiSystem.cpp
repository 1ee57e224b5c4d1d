/*
 * Turns pointer events into presses, slider moves and clicks, and paints the scene's canvases and
 * the Gui overlay. Both sides share LayoutRect for placement and Walk for order: drawing reads the
 * list forwards and hit testing backwards, so what is painted last is hit first. Route keeps a
 * press per pointer id from down to up, so later events reach the element that was pressed. Group
 * settings are read up the parent chain at each use, with nothing cached. Gui calls just queue
 * items, which DrawInterface takes out and paints over the canvases.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shapes.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/internal/UiPainter.h"

namespace eng {

namespace {
// Its initializer registers the system at program start; nothing needs to read the value.
[[maybe_unused]] const bool kRegistered =
    RegisterSceneSystem(SceneStage::Interface, [] { return std::make_unique<UiSystem>(); });

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// One queued Gui call, in window pixels. A box uses just `rect` and `color`.
struct GuiItem {
  UiRect rect;
  std::string text;
  Color color;
  float size;
  TextAnchor align;
  bool box;
};
std::vector<GuiItem>& GuiQueue() {
  static std::vector<GuiItem> q;
  return q;
}

// Canvases of the scene, drawn from the lowest sorting order up.
std::vector<Canvas*> SortedCanvases(const Scene& s) {
  // A canvas nested in another is left out, because walking the outer one already reaches its
  // objects and they would be drawn twice. The stable sort keeps the found order among equal
  // sorting orders.
  std::vector<Canvas*> out;
  for (Canvas* c : s.FindObjectsOfType<Canvas>())
    if (!c->gameObject().transform().parent() ||
        !c->gameObject().transform().parent()->gameObject().GetComponentInParent<Canvas>())
      out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

// Objects of a canvas in drawing order (parents before children, earlier siblings first).
void Walk(GameObject& g, std::vector<GameObject*>& out) {
  // An inactive object ends the walk for its whole subtree, so nothing below it is drawn or hit.
  if (!g.activeInHierarchy()) return;
  out.push_back(&g);
  for (Transform* c : g.transform().children()) Walk(c->gameObject(), out);
}

// Pixel rectangle (origin top-left) of a canvas-unit rectangle.
UiRect ToScreen(const UiRect& r, const Canvas& canvas) {
  float s = canvas.scaleFactor();
  // Flips y by measuring from the rectangle's top edge: in a window 1080 high at scale 1.5, y = 10
  // and h = 50 become y = 1080 - 90 = 990 and h = 75.
  return {r.x * s, static_cast<float>(Screen::height()) - (r.y + r.h) * s, r.w * s, r.h * s};
}
}  // namespace

void Gui::Label(const UiRect& rect, const std::string& text, const Color& color, float fontSize, TextAnchor alignment) {
  GuiQueue().push_back({rect, text, color, fontSize, alignment, false});
}

void Gui::Box(const UiRect& rect, const Color& color) {
  GuiQueue().push_back({rect, "", color, 0, TextAnchor::UpperLeft, true});
}

// Layout -------------------------------------------------------------------------------------

UiRect LayoutRect(const GameObject& g, const Canvas** canvasOut) {
  // Climbs to the nearest canvas, then works the rectangle out on the way back down, each level
  // from its parent's. Transforms' own positions play no part.
  if (const Canvas* c = g.GetComponent<Canvas>()) {
    if (canvasOut) *canvasOut = c;
    return c->rect();
  }
  const Transform* parent = g.transform().parent();
  // The root was reached without a canvas: the rectangle is empty and the null canvas tells
  // ScreenRectOf to return nullopt.
  if (!parent) {
    if (canvasOut) *canvasOut = nullptr;
    return {};
  }
  UiRect p = LayoutRect(parent->gameObject(), canvasOut);
  const RectTransform* rt = g.GetComponent<RectTransform>();
  if (!rt) return p;  // a plain object stretches over its parent
  float minX = p.x + rt->anchorMin.x * p.w, minY = p.y + rt->anchorMin.y * p.h;
  float maxX = p.x + rt->anchorMax.x * p.w, maxY = p.y + rt->anchorMax.y * p.h;
  // sizeDelta is added to the anchors' span, so a negative one makes margins: anchors 0 to 1 in a
  // parent 1280 wide with -40 give 1240, which a centred pivot places at x = 20.
  float w = (maxX - minX) + rt->sizeDelta.x, h = (maxY - minY) + rt->sizeDelta.y;
  // Finds the pivot point first, at its share of the anchors' span plus the offset; the return
  // steps back by the same share of the size.
  float px = minX + (maxX - minX) * rt->pivot.x + rt->anchoredPosition.x;
  float py = minY + (maxY - minY) * rt->pivot.y + rt->anchoredPosition.y;
  return {px - w * rt->pivot.x, py - h * rt->pivot.y, w, h};
}

// Multiplies the enabled groups from the object itself up to the root: 0.5 inside 0.5 gives 0.25.
float GroupAlpha(const GameObject& g) {
  float a = 1;
  for (const Transform* t = &g.transform(); t; t = t->parent())
    for (CanvasGroup* cg : t->gameObject().GetComponents<CanvasGroup>())
      if (cg->enabled()) a *= Clamp01(cg->alpha);
  return a;
}

// One enabled group with the flag off, at any level, is enough to let input through; an inner
// group cannot turn it back on.
bool GroupBlocks(const GameObject& g) {
  for (const Transform* t = &g.transform(); t; t = t->parent())
    for (CanvasGroup* cg : t->gameObject().GetComponents<CanvasGroup>())
      if (cg->enabled() && !cg->blocksRaycasts) return false;
  return true;
}

bool GroupInteractable(const GameObject& g) {
  for (const Transform* t = &g.transform(); t; t = t->parent())
    for (CanvasGroup* cg : t->gameObject().GetComponents<CanvasGroup>())
      if (cg->enabled() && !cg->interactable) return false;
  return true;
}

// The system -----------------------------------------------------------------------------------

UiSystem::UiSystem() { UiDriver::Install(this); }

UiSystem::~UiSystem() {
  // Another system may have been installed since, and it must not be removed by this one's end.
  if (UiDriver::Get() == this) UiDriver::Install(nullptr);
}

std::optional<UiRect> UiSystem::ScreenRectOf(GameObject& element) const {
  const Canvas* canvas = nullptr;
  UiRect r = LayoutRect(element, &canvas);
  if (!canvas) return std::nullopt;
  return ToScreen(r, *canvas);
}

std::optional<Vec2> UiSystem::ScreenPointOf(GameObject& element) {
  std::optional<UiRect> r = ScreenRectOf(element);
  if (!r) return std::nullopt;
  return r->center();
}

// Goes from the top canvas and the last drawn object down, and returns the first target that holds
// the point. Being interactable is not asked here, so a disabled button still covers what lies
// behind it.
GameObject* UiSystem::HitTest(Vec2 point) {
  std::vector<Canvas*> canvases = SortedCanvases(scene());
  for (auto ci = canvases.rbegin(); ci != canvases.rend(); ++ci) {
    std::vector<GameObject*> order;
    Walk((*ci)->gameObject(), order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      GameObject& g = **it;
      bool target = false;
      for (Graphic* gr : g.GetComponents<Graphic>()) target = target || (gr->enabled() && gr->raycastTarget);
      // A slider draws itself and needs no Graphic, so it counts as a target on its own.
      if (Slider* s = g.GetComponent<Slider>(); s && s->enabled()) target = true;
      if (!target || !GroupBlocks(g)) continue;
      std::optional<UiRect> r = ScreenRectOf(g);
      if (r && r->Contains(point)) return &g;
    }
  }
  return nullptr;
}

bool UiSystem::SetSliderValue(GameObject& element, float value) {
  Slider* s = element.GetComponent<Slider>();
  if (!s) return false;
  s->SetValue(value);
  return true;
}

// Down picks the target, and Move and Up act on that same target through `presses_`. An id with no
// entry, such as a press that began outside the interface, is ignored.
void UiSystem::Route(int id, int phase, Vec2 position) {
  auto moveSlider = [&](Slider& s) {
    std::optional<UiRect> r = ScreenRectOf(s.gameObject());
    // A rectangle without width would divide by zero below.
    if (!r || r->w <= 0) return;
    // Position along the rectangle, held to its ends: x = 150 on a slider from 100 with width 200
    // gives 0.25, so 2.5 in a range of 0 to 10.
    float t = Clamp01((position.x - r->x) / r->w);
    s.SetValue(LerpF(s.minValue, s.maxValue, t));
  };
  if (phase == static_cast<int>(PointerPhase::Down)) {
    GameObject* hit = HitTest(position);
    if (!hit) return;
    Input::MarkPointerConsumed(id);  // the interface holds this pointer until it lifts
    // The hit may be a label or icon inside a button, so the press goes to the nearest Selectable
    // at or above it.
    Selectable* sel = hit->GetComponentInParent<Selectable>();
    if (!sel || !sel->isActiveAndEnabled() || !sel->IsInteractable()) {
      // The empty press records that the pointer landed on something that cannot be pressed; its
      // later events find a null target and do nothing.
      presses_[id] = Press{};
      return;
    }
    sel->pressed_ = true;
    presses_[id] = Press{Ref<Selectable>(sel)};
    // A slider jumps to the pointer at once, before any move.
    if (auto* s = dynamic_cast<Slider*>(sel)) moveSlider(*s);
    return;
  }
  auto it = presses_.find(id);
  if (it == presses_.end()) return;
  Selectable* sel = it->second.target.Get();
  if (phase == static_cast<int>(PointerPhase::Move)) {
    // The pointer may leave the slider's rectangle and still drag it. Usability is asked again
    // because it can change during the drag; a null target fails the cast.
    if (auto* s = dynamic_cast<Slider*>(sel); s && s->IsInteractable()) moveSlider(*s);
    return;
  }
  // Up: a button clicks when the pointer lifts over it and it is still usable.
  presses_.erase(it);
  if (!sel) return;
  // Cleared before the checks below, so an element disabled while held does not stay marked as
  // pressed.
  sel->pressed_ = false;
  auto* b = dynamic_cast<Button*>(sel);
  if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) return;
  // Tests again where the pointer lifted: the button or anything inside it counts, while sliding
  // off or being covered by something else cancels the click.
  GameObject* over = HitTest(position);
  if (over && (over == &b->gameObject() || over->transform().IsChildOf(b->gameObject().transform())))
    Scene::Call(*b, "onClick", [b] { b->Click(); });
}

void UiSystem::ProcessInput() {
  for (const PointerEvent& e : Input::PointerEvents()) Route(e.id, static_cast<int>(e.phase), e.position);
}

void UiSystem::DrawInterface() {
  std::vector<GuiItem> gui;
  // Taken before the device test, so the queue is emptied even when nothing can be drawn.
  gui.swap(GuiQueue());
  if (!GlDevice::Get()) return;
  // Static, so the vertex buffers last from frame to frame.
  static UiPainter painter;
  int sw = Screen::width(), sh = Screen::height();
  painter.Begin(sw, sh);
  for (Canvas* canvas : SortedCanvases(scene())) {
    float scale = canvas->scaleFactor();
    std::vector<GameObject*> order;
    Walk(canvas->gameObject(), order);
    for (GameObject* g : order) {
      float alpha = GroupAlpha(*g);
      // Skips drawing just this object; its children come up as entries of their own.
      if (alpha <= 0.001f) continue;
      UiRect r = ToScreen(LayoutRect(*g), *canvas);
      Selectable* sel = g->GetComponent<Selectable>();
      Color tint = Color::White();
      // Being disabled wins over being pressed. The tint colours the image and the slider parts on
      // this same object.
      if (sel && sel->enabled())
        tint = !sel->IsInteractable() ? sel->disabledColor : (sel->pressed() ? sel->pressedColor : sel->normalColor);
      // The first source that is present wins: render texture, rounded sprite, named texture, then
      // a plain rectangle.
      if (Image* img = g->GetComponent<Image>(); img && img->enabled()) {
        Color c = Mul(img->color, tint);
        c.a *= alpha;
        if (img->renderTexture && img->renderTexture->colorTexture())
          painter.Quad(r, c, img->renderTexture->colorTexture(), 0, 1, 1, 0);  // GL rows run bottom-up
        else if (img->sprite == "builtin:rounded") painter.RoundedRect(r, c, img->cornerRadius * scale);
        else if (Texture2D* t = img->texture()) painter.Quad(r, c, t->glHandle());
        else painter.Quad(r, c);
      }
      if (Shapes* shapes = g->GetComponent<Shapes>(); shapes && shapes->enabled()) {
        // Shape points are offsets from the rectangle's centre in canvas units, hence the scale.
        Vec2 centre = r.center();
        std::vector<Vec2> pixels;
        for (const Shapes::Shape& shape : shapes->shapes()) {
          pixels.clear();
          for (Vec2 p : shape.points)
            pixels.push_back({centre.x + p.x * scale, centre.y - p.y * scale});  // y runs down
          Color c = shape.color;
          c.a *= alpha;
          painter.Polygon(pixels.data(), pixels.size(), c);
        }
      }
      if (Slider* s = dynamic_cast<Slider*>(sel); s && s->enabled()) {
        // The track takes 28% of the height, at least 4 pixels: a slider 50 pixels high gets 14.
        // Half of that as the radius rounds its ends fully.
        float th = std::max(4.0f, r.h * 0.28f);
        UiRect track{r.x, r.y + (r.h - th) * 0.5f, r.w, th};
        auto fade = [&](Color c) {
          c = Mul(c, tint);
          c.a *= alpha;
          return c;
        };
        painter.RoundedRect(track, fade(s->trackColor), th * 0.5f);
        float fx = r.w * s->normalizedValue();
        painter.RoundedRect({track.x, track.y, fx, th}, fade(s->fillColor), th * 0.5f);
        // The handle is centred on the end of the fill, so at either end of the range half of it
        // reaches past the track: 22.5 pixels for a height of 50.
        float hs = r.h * 0.9f;
        painter.RoundedRect({r.x + fx - hs * 0.5f, r.y + (r.h - hs) * 0.5f, hs, hs}, fade(s->handleColor), hs * 0.5f);
      }
      if (Text* t = g->GetComponent<Text>(); t && t->enabled()) {
        Color c = t->color;
        c.a *= alpha;
        painter.DrawText(r, t->text, t->fontSize * scale, c, t->alignment, t->bold, t->wrap, t->shadow);
      }
    }
  }
  // Gui items come last, in call order, so they cover all canvases. Their rectangles are already
  // window pixels and are not scaled.
  for (const GuiItem& item : gui) {
    if (item.box) painter.Quad(item.rect, item.color);
    else painter.DrawText(item.rect, item.text, item.size, item.color, item.align, false, true, true);
  }
  // Sends the final batch; without it the last items queued would not appear.
  painter.End();
}

}  // namespace eng
