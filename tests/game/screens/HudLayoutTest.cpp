// The level's screen layout on a 16:9 and a 19.5:9 phone: in every state (on foot, at a car's
// door, driving, and each panel) no control or readout covers another, none covers the hero on
// foot or the car he stands at or drives, and a panel's card leaves the HUD's top row readable.
#include <algorithm>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/screens/GameUI.h"
#include "game/vehicles/DriveVehicle.h"
#include "support/GameContentFixture.h"

namespace {

using eng::UiRect;
using eng::Vec3;

struct Box {
  std::string name;
  UiRect r;
};

bool Overlap(const UiRect& a, const UiRect& b) {
  float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

// Layers drawn over the whole view by design (the flash, the crosshair's and markers' layers, a
// panel's dimmer), and the hook's reticle that follows its target in the world; a full-screen
// holder that draws nothing itself (the driving controls, a panel) is looked into.
bool IsFullScreen(const UiRect& r) {
  return r.w >= eng::Screen::width() * 0.9f && r.h >= eng::Screen::height() * 0.9f;
}
bool Draws(const eng::GameObject& g) {
  if (auto* text = g.GetComponent<eng::Text>(); text && (text->text.empty() || text->color.a < 0.01f)) return false;
  return g.GetComponent<eng::Graphic>() || g.GetComponent<eng::Selectable>();
}
bool DrawsAnything(const eng::GameObject& g) {
  if (!g.activeInHierarchy()) return false;
  if (Draws(g)) return true;
  for (eng::Transform* c : g.transform().children())
    if (DrawsAnything(c->gameObject())) return true;
  return false;
}

class HudLayoutTest : public testsupport::GameContentTest, public testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    engine.reset();
    eng::EngineConfig config;
    config.contentDirs = ContentDirs();
    config.dataDir = dataDir;
    config.windowWidth = GetParam().first;
    config.windowHeight = GetParam().second;
    engine = std::make_unique<eng::Engine>(config);
    engine->LoadBuildList();
    engine->LoadSceneNow(1);
    Step(60);
    scene = engine->activeScene();
    hero = scene->FindWithTag("Player");
    ui = scene->FindObjectOfType<game::GameUI>();
    ASSERT_TRUE(hero && ui);
  }

  // What is on screen now: the controls and readouts of every canvas, each as one rectangle
  // (a button with its label is one), empty or invisible texts left out.
  std::vector<Box> Elements() {
    std::vector<Box> out;
    auto* sys = scene->GetSystem<eng::UiSystem>();
    for (eng::Canvas* canvas : scene->FindObjectsOfType<eng::Canvas>())
      if (canvas->gameObject().activeInHierarchy())
        for (eng::Transform* t : canvas->transform().children()) Collect(t->gameObject(), *sys, out);
    return out;
  }
  void Collect(eng::GameObject& g, eng::UiSystem& sys, std::vector<Box>& out) {
    if (!g.activeInHierarchy() || eng::GroupAlpha(g) < 0.01f || g.name == "HookReticle") return;
    std::optional<UiRect> r = sys.ScreenRectOf(g);
    if (r && IsFullScreen(*r)) {
      if (Draws(g)) return;  // an overlay
      for (eng::Transform* c : g.transform().children()) Collect(c->gameObject(), sys, out);
      return;
    }
    // One box for an element and what it holds (a button and its label, the dial and its ticks).
    if (r && DrawsAnything(g)) out.push_back({g.name, *r});
  }
  // The window rectangle an object's meshes cover.
  UiRect ScreenBoxOf(eng::GameObject& root) {
    eng::Camera* cam = eng::Camera::main();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (eng::Renderer* m : root.GetComponentsInChildren<eng::Renderer>()) {
      if (!m->isActiveAndEnabled()) continue;
      eng::Bounds b = m->worldBounds();
      for (int i = 0; i < 8; ++i) {
        Vec3 c{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
        Vec3 p = cam->WorldToScreenPoint(c);
        if (p.z <= 0) continue;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  void ExpectClear(const std::vector<Box>& boxes, const std::vector<Box>& things, const char* state) {
    SCOPED_TRACE(state);
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(Overlap(boxes[i].r, boxes[j].r)) << boxes[i].name << " covers " << boxes[j].name;
    for (const Box& t : things)
      for (const Box& b : boxes) EXPECT_FALSE(Overlap(b.r, t.r)) << b.name << " covers " << t.name;
  }
  bool Has(const std::vector<Box>& boxes, const std::string& name) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.name == name; });
  }
  // The first parked car, and the hero at its door facing along it, the camera behind him.
  eng::GameObject* StandAtACarDoor() {
    eng::GameObject* car = scene->Find("ParkedCar1");
    EXPECT_TRUE(car);
    if (!car) return nullptr;
    Vec3 door = car->transform().position() - car->transform().right() * 1.45f;  // the driver's side
    app::ScenarioRunner::Teleport(*hero, {door.x, 0.1f, door.z}, eng::YawDegrees(car->transform().forward()));
    Step(90);
    return car;
  }
  void Press(eng::Key k) {
    eng::Input::QueueKey(k, true);
    Step(1);
    eng::Input::QueueKey(k, false);
    Step(1);
  }

  eng::Scene* scene = nullptr;
  eng::GameObject* hero = nullptr;
  game::GameUI* ui = nullptr;
};

TEST_P(HudLayoutTest, OnFootAtTheDoorAndDrivingNothingCoversAnything) {
  std::vector<Box> onFoot = Elements();
  EXPECT_TRUE(Has(onFoot, "FireButton") && Has(onFoot, "Map") && Has(onFoot, "HealthPanel"));
  ExpectClear(onFoot, {{"the hero", ScreenBoxOf(*hero)}}, "on foot");
  // The HUD's readouts and markers never take a touch, wherever they move: a drag that starts
  // on one turns the view, a tap on a button under one presses the button.
  for (eng::Graphic* g : scene->FindByPath("Level/HUD")->GetComponentsInChildren<eng::Graphic>(true))
    if (g->raycastTarget && !g->gameObject().GetComponentInParent<eng::Selectable>())
      ADD_FAILURE() << g->gameObject().Path() << " takes touches";

  eng::GameObject* car = StandAtACarDoor();
  ASSERT_TRUE(car);
  std::vector<Box> atDoor = Elements();
  ASSERT_TRUE(Has(atDoor, "GetInButton")) << "GET IN is offered at the door";
  ExpectClear(atDoor, {{"the hero", ScreenBoxOf(*hero)}}, "at the door");

  Press(eng::Key::F);
  Step(180);  // the chase camera settles behind the car
  ASSERT_TRUE(hero->GetComponent<game::DriveVehicle>()->gettingOnCar);
  std::vector<Box> driving = Elements();
  UiRect carBox = ScreenBoxOf(*car);
  EXPECT_GT(carBox.w, 100.0f) << "the car is in the chase view";
  EXPECT_LT(carBox.w, eng::Screen::width() * 0.6f) << "the chase camera stands back from the car";
  ExpectClear(driving, {{"the car", carBox}}, "driving");
}

// Each panel's card sits below the HUD's top row (pause button, health, weapon, map), so what
// the hero has left stays readable while it is up.
TEST_P(HudLayoutTest, APanelsCardLeavesTheHudsTopRowReadable) {
  std::vector<Box> top;
  for (const Box& b : Elements())
    if (b.name == "PauseButton" || b.name == "HealthPanel" || b.name == "WeaponPanel" || b.name == "Map")
      top.push_back(b);
  ASSERT_EQ(top.size(), 4u);
  auto cardOf = [&](const char* panel) -> Box {
    eng::GameObject* card = scene->FindByPath(std::string("Level/Screens/") + panel + "/Card");
    EXPECT_TRUE(card) << panel;
    std::optional<UiRect> r = card ? scene->GetSystem<eng::UiSystem>()->ScreenRectOf(*card) : std::nullopt;
    EXPECT_TRUE(r) << panel;
    return {std::string(panel) + "'s card", r.value_or(UiRect{})};
  };
  for (const char* panel : {"PausePanel", "LosePanel", "WinPanel", "ContinuePanel"}) {
    Box card = cardOf(panel);
    EXPECT_LE(card.r.y + card.r.h, static_cast<float>(eng::Screen::height())) << panel << " fits the screen";
    for (const Box& b : top) EXPECT_FALSE(Overlap(card.r, b.r)) << card.name << " covers " << b.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, HudLayoutTest,
                         testing::Values(std::make_pair(1280, 720), std::make_pair(1560, 720),
                                         std::make_pair(2340, 1080)),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
