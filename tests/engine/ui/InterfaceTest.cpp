// The interface toolkit headless: layout from the reference resolution, pointer routing through
// canvas groups, buttons and their bindings, sliders, and the driver the scenario runner uses.
#include "app/ScenarioRunner.h"
#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/UiDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <sstream>

namespace {

// Builds small canvases, feeds queued pointer events or driver commands through a Step, and checks
// the layout, which element takes the touch and what the bound handlers received. Bindings lead
// from a button or slider to a counting component on an object outside the canvas, so a test reads
// the effect of a touch from its counters. Pointer events take effect only when the engine steps,
// while rectangles, hit tests and slider values can be asked for directly.
class ClickTarget : public eng::Component {
 public:
  int clicks = 0;
  // Starts at a value no binding here passes, so a handler called without its argument can be told
  // from one that got 3.
  int lastArg = -1;
  int changes = 0;
  void Clicked() { ++clicks; }
  void ClickedWith(int level) {
    ++clicks;
    lastArg = level;
  }
  void Changed() { ++changes; }
};
// Bindings name the component and the handler as text, so these strings must match the ones used
// in the onClick and onValueChanged entries below.
ENG_REGISTER_COMPONENT(ClickTarget, "UiTestClickTarget") {
  c.Handler("Clicked", &ClickTarget::Clicked);
  c.Handler("ClickedWith", &ClickTarget::ClickedWith);
  c.Handler("Changed", &ClickTarget::Changed);
}

class InterfaceTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = &NewScene();
    canvas = scene->CreateGameObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    target = scene->CreateGameObject("Target")->AddComponent<ClickTarget>();
  }
  // Unless a test changes the anchors, position {0, 0} is the middle of the parent; on the 1280 x
  // 720 canvas that is the point {640, 360} which the tests tap.
  eng::GameObject* Element(const std::string& name, eng::GameObject* parent, eng::Vec2 pos, eng::Vec2 size) {
    eng::GameObject* g = scene->CreateGameObject(name, &parent->transform());
    auto* rt = g->AddComponent<eng::RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return g;
  }
  eng::Button* MakeButton(eng::GameObject* parent, const std::string& handler = "Clicked") {
    eng::GameObject* g = Element("Button", parent, {0, 0}, {200, 60});
    g->AddComponent<eng::Image>();
    auto* b = g->AddComponent<eng::Button>();
    // The last two fields are the argument and whether to pass it: ClickedWith receives 3, while
    // Clicked takes nothing.
    b->onClick.push_back(
        {eng::Ref<eng::GameObject>(&target->gameObject()), "UiTestClickTarget", handler, 3, handler == "ClickedWith"});
    return b;
  }
  // Down and Up are queued together, so a single frame has to handle both and still count a click.
  void Tap(eng::Vec2 p, int id = 0) {
    eng::Input::QueuePointer({id, eng::PointerPhase::Down, p});
    eng::Input::QueuePointer({id, eng::PointerPhase::Up, p});
    Step();
  }
  eng::UiSystem& ui() { return *scene->GetSystem<eng::UiSystem>(); }

  eng::Scene* scene = nullptr;
  eng::GameObject* canvas = nullptr;
  ClickTarget* target = nullptr;
};

TEST_F(InterfaceTest, RectanglesFollowAnchorsAndTheCanvasScale) {
  // 1280 x 720 window at reference resolution: one canvas unit is one pixel.
  eng::GameObject* corner = Element("Corner", canvas, {20, -10}, {100, 40});
  auto* rt = corner->GetComponent<eng::RectTransform>();
  // Anchored at the top left. Canvas y grows upwards and screen y downwards, so an offset of -10
  // lands 10 pixels below the top edge, giving {20, 10}.
  rt->anchorMin = rt->anchorMax = {0, 1};
  rt->pivot = {0, 1};
  eng::GameObject* bar = Element("Bar", canvas, {0, 0}, {-40, 50});
  auto* brt = bar->GetComponent<eng::RectTransform>();
  // Stretched along the bottom edge, where sizeDelta.x is added to the anchored width: 1280 - 40 =
  // 1240, centred, so x starts at 20. Its foot is on the edge, so y is 720 - 50 = 670.
  brt->anchorMin = {0, 0};
  brt->anchorMax = {1, 0};
  brt->pivot = {0.5f, 0};
  struct Case {
    eng::GameObject* g;
    eng::UiRect expected;
  };
  for (const Case& c : {Case{corner, {20, 10, 100, 40}}, Case{bar, {20, 670, 1240, 50}}}) {
    std::optional<eng::UiRect> r = ui().ScreenRectOf(*c.g);
    ASSERT_TRUE(r) << c.g->name;
    EXPECT_FLOAT_EQ(r->x, c.expected.x) << c.g->name;
    EXPECT_FLOAT_EQ(r->y, c.expected.y) << c.g->name;
    EXPECT_FLOAT_EQ(r->w, c.expected.w) << c.g->name;
    EXPECT_FLOAT_EQ(r->h, c.expected.h) << c.g->name;
  }
  EXPECT_FALSE(ui().ScreenRectOf(target->gameObject())) << "not under a canvas";
}

TEST_F(InterfaceTest, CanvasScalesFromTheReferenceResolutionToTheWindow) {
  struct Case {
    int w, h;
    float match, scale;
    bool expand = false;  // the smaller ratio: a wide phone keeps the reference height
  };
  // Match 0 takes the width ratio, 1 the height ratio, and 0.5 the geometric mean: for 1280 x 1024
  // the ratios 1 and 1.422 give about 1.193. With expand the smaller ratio counts whatever the
  // match: 1024 x 768 gives 0.8 and 1.067, so 0.8.
  for (Case c : {Case{2560, 1440, 0.5f, 2.0f}, Case{640, 360, 0.5f, 0.5f}, Case{1280, 1024, 0.0f, 1.0f},
                 Case{1280, 1024, 1.0f, 1024.0f / 720.0f}, Case{1280, 1024, 0.5f, std::sqrt(1024.0f / 720.0f)},
                 Case{1560, 720, 0.5f, 1.0f, true}, Case{2340, 1080, 0.5f, 1.5f, true},
                 Case{1024, 768, 0.5f, 0.8f, true}}) {
    // The window size is given when the engine is built, so each case needs a new one. The
    // fixture's scene, canvas and target belonged to the old engine and must not be used after
    // this; the loop works through s only.
    engine.reset();
    eng::EngineConfig config;
    config.windowWidth = c.w;
    config.windowHeight = c.h;
    engine = std::make_unique<eng::Engine>(config);
    eng::Scene& s = NewScene();
    auto* cv = s.CreateGameObject("Canvas")->AddComponent<eng::Canvas>();
    cv->matchWidthOrHeight = c.match;
    cv->expand = c.expand;
    EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h << " match " << c.match;
    // A 100-unit square anchored at the top-right corner stays in that corner at any size.
    eng::GameObject* g = s.CreateGameObject("Corner", &cv->transform());
    auto* rt = g->AddComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    std::optional<eng::UiRect> r = s.GetSystem<eng::UiSystem>()->ScreenRectOf(*g);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->x + r->w, static_cast<float>(c.w), 1e-2);
    EXPECT_NEAR(r->y, 0, 1e-2);
    EXPECT_NEAR(r->w, 100 * c.scale, 1e-2);
  }
}

TEST_F(InterfaceTest, ButtonClickRunsItsBindingWithTheArgumentAndTakesThePointer) {
  MakeButton(canvas, "ClickedWith");
  Tap({640, 360});
  EXPECT_EQ(target->clicks, 1);
  EXPECT_EQ(target->lastArg, 3);
  // The button spans x 540 to 740 and y 330 to 390, so this point misses it, and the pointer stays
  // free for the game.
  Tap({20, 20});  // beside the button: nothing
  EXPECT_EQ(target->clicks, 1);
  EXPECT_FALSE(eng::Input::IsPointerConsumed(0));
}

TEST_F(InterfaceTest, PointerLiftedOffTheButtonDoesNotClick) {
  MakeButton(canvas);
  // Stepped on its own so the hold can be checked while the finger is still down.
  eng::Input::QueuePointer({1, eng::PointerPhase::Down, {640, 360}});
  Step();
  EXPECT_TRUE(eng::Input::IsPointerConsumed(1)) << "game look controls skip a finger the interface holds";
  eng::Input::QueuePointer({1, eng::PointerPhase::Move, {20, 20}});
  eng::Input::QueuePointer({1, eng::PointerPhase::Up, {20, 20}});
  Step();
  EXPECT_EQ(target->clicks, 0);
}

// A panel over the button, with a canvas group set as the case says.
struct RoutingCase {
  // Used as the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  float alpha;
  bool blocks;
  bool buttonInteractable;
  bool groupOnButtonInteractable;
  int clicks;
  // True in each row: a button that ignores a touch, through its own flag or its group's, still
  // keeps it from the game.
  bool consumed;
};

class RoutingTest : public InterfaceTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(RoutingTest, TouchGoesToTheTopmostBlockingElement) {
  const RoutingCase& c = GetParam();
  eng::GameObject* holder = Element("Holder", canvas, {0, 0}, {400, 200});
  auto* group = holder->AddComponent<eng::CanvasGroup>();
  group->interactable = c.groupOnButtonInteractable;
  eng::Button* b = MakeButton(holder);
  b->interactable = c.buttonInteractable;
  eng::GameObject* panel = Element("Panel", canvas, {0, 0}, {600, 400});  // later sibling: on top
  panel->AddComponent<eng::Image>();
  auto* pg = panel->AddComponent<eng::CanvasGroup>();
  pg->alpha = c.alpha;
  pg->blocksRaycasts = c.blocks;
  Tap({640, 360});
  EXPECT_EQ(target->clicks, c.clicks);
  EXPECT_EQ(eng::Input::IsPointerConsumed(0), c.consumed);
  // Alpha has no say: the hidden panel is still the one hit as long as its group blocks.
  EXPECT_EQ(ui().HitTest({640, 360}) == panel, c.blocks);
}

INSTANTIATE_TEST_SUITE_P(
    CanvasGroups, RoutingTest,
    ::testing::Values(RoutingCase{"HiddenButBlockingTakesTheTouch", 0, true, true, true, 0, true},
                      RoutingCase{"VisibleBlockingPanelTakesTheTouch", 1, true, true, true, 0, true},
                      RoutingCase{"NonBlockingPanelPassesItThrough", 1, false, true, true, 1, true},
                      RoutingCase{"NonInteractableButtonIgnoresIt", 0, false, false, true, 0, true},
                      RoutingCase{"NonInteractableGroupAboveTheButton", 0, false, true, false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterfaceTest, NestedGroupsMultiplyAlphaAndAnyNonBlockingGroupLetsTouchesThrough) {
  eng::GameObject* outer = Element("Outer", canvas, {0, 0}, {400, 400});
  outer->AddComponent<eng::CanvasGroup>()->alpha = 0.5f;
  eng::GameObject* inner = Element("Inner", outer, {0, 0}, {300, 300});
  inner->AddComponent<eng::CanvasGroup>()->alpha = 0.5f;
  inner->AddComponent<eng::Image>();
  EXPECT_FLOAT_EQ(eng::GroupAlpha(*inner), 0.25f);
  EXPECT_EQ(ui().HitTest({640, 360}), inner);
  // The inner group still blocks by itself, but the outer one opens everything below it. The
  // canvas itself is no target, so nothing is hit.
  outer->GetComponent<eng::CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(ui().HitTest({640, 360}), nullptr);
}

TEST_F(InterfaceTest, SliderRoundsWholeNumbersClampsAndReportsEachChange) {
  eng::GameObject* g = Element("Slider", canvas, {0, 0}, {400, 40});
  auto* s = g->AddComponent<eng::Slider>();
  s->minValue = 0;
  s->maxValue = 30;
  s->wholeNumbers = true;
  s->onValueChanged.push_back(
      {eng::Ref<eng::GameObject>(&target->gameObject()), "UiTestClickTarget", "Changed", 0, false});
  struct Case {
    float in, out;
    int changes;
  };
  // The change count runs on from row to row: 7.9 rounds to the 8 already set and reports nothing,
  // 7.4 becomes 7 and counts as the second change, and 99 and -5 are clamped to 30 and 0.
  for (Case c : {Case{7.6f, 8, 1}, Case{7.9f, 8, 1}, Case{7.4f, 7, 2}, Case{99, 30, 3}, Case{-5, 0, 4}}) {
    s->SetValue(c.in);
    EXPECT_FLOAT_EQ(s->value, c.out) << "from " << c.in;
    EXPECT_EQ(target->changes, c.changes) << "from " << c.in;
  }
  // Dragging: a touch a quarter of the way along sets 7.5, rounded to 8; the drag moves it on.
  // The slider spans x 440..840 on the 1280-wide screen.
  eng::Input::QueuePointer({2, eng::PointerPhase::Down, {540, 360}});
  Step();
  EXPECT_FLOAT_EQ(s->value, 8);
  // Move and Up arrive in the same frame, so the drag to the right-hand end must be applied before
  // the release ends it.
  eng::Input::QueuePointer({2, eng::PointerPhase::Move, {840, 360}});
  eng::Input::QueuePointer({2, eng::PointerPhase::Up, {840, 360}});
  Step();
  EXPECT_FLOAT_EQ(s->value, 30);
  // The scenario runner's path.
  ASSERT_TRUE(eng::UiDriver::Get());
  // The driver's value is rounded like any other, 12.2 to 12; an object without a slider, such as
  // the canvas below, gets false.
  EXPECT_TRUE(eng::UiDriver::Get()->SetSliderValue(*g, 12.2f));
  EXPECT_FLOAT_EQ(s->value, 12);
  EXPECT_FALSE(eng::UiDriver::Get()->SetSliderValue(*canvas, 1));
}

TEST_F(InterfaceTest, DriverClicksGoThroughTheSameRouting) {
  eng::Button* b = MakeButton(canvas);
  eng::UiDriver* driver = eng::UiDriver::Get();
  ASSERT_EQ(driver, &ui());
  std::optional<eng::Vec2> p = driver->ScreenPointOf(b->gameObject());
  ASSERT_TRUE(p);
  EXPECT_EQ(driver->HitTest(*p), &b->gameObject());
  // A later sibling covering the whole canvas, so it lies over the button at each point.
  eng::GameObject* cover = Element("Cover", canvas, {0, 0}, {1280, 720});
  cover->AddComponent<eng::Image>()->color = eng::Color(0, 0, 0, 0);
  EXPECT_EQ(driver->HitTest(*p), cover) << "a clear image still takes touches";
  cover->GetComponent<eng::Image>()->raycastTarget = false;
  EXPECT_EQ(driver->HitTest(*p), &b->gameObject());
}

TEST_F(InterfaceTest, ScenarioClickAndSliderCommandsReachTheElements) {
  MakeButton(canvas);
  // Placed 200 units below the middle, it covers y 540 to 580 on screen and stays clear of the
  // button, which the script clicks at its own place.
  eng::GameObject* g = Element("Volume", canvas, {0, -200}, {400, 40});
  auto* s = g->AddComponent<eng::Slider>();
  s->maxValue = 10;
  s->wholeNumbers = true;
  std::ostringstream out;
  app::ScenarioRunner runner(*engine, 1.0f / 60, out);
  // The step lets the click be handled before the script goes on. The slider is sent 6.6 and
  // expected at 7, so the command goes through the same whole-number rounding; a failed
  // expectation would show in rc, with the runner's output as the message.
  int rc = runner.RunText(
      "click Canvas/Button\nstep 1\nslider Canvas/Volume 6.6\nexpect Canvas/Volume.Slider.value == 7\n", "ui");
  EXPECT_EQ(rc, 0) << out.str();
  EXPECT_EQ(target->clicks, 1);
}

}  // namespace
