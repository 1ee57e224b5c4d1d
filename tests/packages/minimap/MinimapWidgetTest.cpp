// The map widget: icons placed around the followed object and turned with the camera, left out
// beyond the range unless they clamp to the rim, hidden icons not drawn, the hero on top.
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "packages/minimap/MinimapIcon.h"
#include "packages/minimap/MinimapWidget.h"
#include "support/GameContentFixture.h"

namespace {

using namespace eng;

class MinimapWidgetTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    Scene& s = NewScene();
    GameObject* cam = s.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<Camera>();
    hero = s.CreateGameObject("Hero");
    heroIcon = hero->AddComponent<minimap::MinimapIcon>();
    heroIcon->shape = minimap::MinimapShape::Arrow;
    heroIcon->turnWithObject = true;
    GameObject* canvas = s.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* map = s.CreateGameObject("Map", &canvas->transform());
    auto* rt = map->AddComponent<RectTransform>();
    rt->sizeDelta = {220, 220};
    widget = map->AddComponent<minimap::MinimapWidget>();
    widget->target = hero;
    widget->worldRadius = 50;
  }
  minimap::MinimapIcon* IconAt(const char* name, Vec3 position,
                               minimap::MinimapShape shape = minimap::MinimapShape::Circle) {
    GameObject* g = engine->activeScene()->CreateGameObject(name);
    g->transform().SetPosition(position);
    auto* i = g->AddComponent<minimap::MinimapIcon>();
    i->shape = shape;
    return i;
  }
  // Canvas-unit offsets from the map's centre of the icons drawn, in drawing order.
  std::vector<Vec2> Drawn() {
    std::vector<Vec2> out;
    GameObject* icons = engine->activeScene()->FindByPath("Canvas/Map/Icons");
    for (Transform* t : icons->transform().children())
      if (t->gameObject().activeSelf()) out.push_back(t->gameObject().GetComponent<RectTransform>()->anchoredPosition);
    return out;
  }
  float Range() const { return 110 - widget->rimWidth - widget->iconSize * 0.5f; }  // canvas units to the rim
  Camera* camera = nullptr;
  GameObject* hero = nullptr;
  minimap::MinimapIcon* heroIcon = nullptr;
  minimap::MinimapWidget* widget = nullptr;
};

TEST_F(MinimapWidgetTest, IconsTurnWithTheCameraAroundTheHero) {
  hero->transform().SetPosition({100, 0, 100});
  IconAt("Ahead", {100, 0, 125});  // 25 units along +z from the hero
  struct Case {
    float cameraYaw;
    Vec2 expected;  // map units (1 = rim)
  };
  for (Case c : {Case{0, {0, 0.5f}}, Case{90, {-0.5f, 0}}, Case{180, {0, -0.5f}}, Case{-90, {0.5f, 0}}}) {
    SCOPED_TRACE(c.cameraYaw);
    camera->transform().SetRotation(Quat::Euler(0, c.cameraYaw, 0));
    Step(1);
    std::vector<Vec2> d = Drawn();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_NEAR(d[0].x, c.expected.x * Range(), 0.5f);
    EXPECT_NEAR(d[0].y, c.expected.y * Range(), 0.5f);
    EXPECT_NEAR(d[1].x, 0, 1e-3f);  // the hero, drawn last, at the centre
    EXPECT_NEAR(d[1].y, 0, 1e-3f);
  }
}

TEST_F(MinimapWidgetTest, OutOfRangeAndHiddenIconsAreLeftOutUnlessTheyClampToTheRim) {
  IconAt("Far", {0, 0, 80});
  minimap::MinimapIcon* pinned = IconAt("Objective", {-200, 0, 0}, minimap::MinimapShape::Square);
  pinned->clampToEdge = true;
  minimap::MinimapIcon* hidden = IconAt("Hidden", {5, 0, 5});
  hidden->Hide();
  Step(1);
  std::vector<Vec2> d = Drawn();
  ASSERT_EQ(d.size(), 2u);  // the pinned objective and the hero
  EXPECT_NEAR(d[0].x, -Range(), 0.5f);
  EXPECT_NEAR(d[0].y, 0, 0.5f);
  EXPECT_EQ(widget->drawnIcons(), 2);

  hidden->Show();
  minimap::MinimapIcon::RemoveIcon(*engine->activeScene()->Find("Objective"));
  Step(1);
  EXPECT_EQ(Drawn().size(), 2u);  // the shown icon and the hero; spare pool entries switched off
}

TEST_F(MinimapWidgetTest, TheHerosArrowPointsWhereTheHeroFacesOnTheMap) {
  hero->transform().SetRotation(Quat::Euler(0, 90, 0));  // facing +x
  Step(1);
  GameObject* icon = engine->activeScene()->FindByPath("Canvas/Map/Icons/Icon0");
  GameObject* tip = engine->activeScene()->FindByPath("Canvas/Map/Icons/Icon0/Tip");
  ASSERT_TRUE(icon && tip);
  EXPECT_TRUE(tip->activeSelf());
  Vec2 ahead = tip->GetComponent<RectTransform>()->anchoredPosition;
  EXPECT_GT(ahead.x, 0);  // to the right on a map looking along +z
  EXPECT_NEAR(ahead.y, 0, 1e-3f);
  // The map's parts never take touches from the game's controls.
  std::optional<UiRect> r = engine->activeScene()->GetSystem<UiSystem>()->ScreenRectOf(*icon);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(engine->activeScene()->GetSystem<UiSystem>()->HitTest(r->center()), nullptr);
}

}  // namespace
