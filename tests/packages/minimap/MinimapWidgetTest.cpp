// The map widget: icons placed around the followed object and turned with the camera, left out
// beyond the range unless they clamp to the rim (as arrows pointing their way), hidden icons not
// drawn, the hero on top; ground patches drawn to scale and cut at the rim.
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shapes.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "packages/minimap/MinimapArea.h"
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
    for (const minimap::MinimapMark& m : widget->marks()) out.push_back(m.position);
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
  ASSERT_EQ(widget->marks().size(), 1u);
  EXPECT_NEAR(widget->marks()[0].heading, 90, 0.5f);  // to the right on a map looking along +z
  // The map's layers never take touches from the game's controls.
  GameObject* icons = engine->activeScene()->FindByPath("Canvas/Map/Icons");
  ASSERT_TRUE(icons);
  std::optional<UiRect> r = engine->activeScene()->GetSystem<UiSystem>()->ScreenRectOf(*icons);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(engine->activeScene()->GetSystem<UiSystem>()->HitTest(r->center()), nullptr);
}

// An enemy in each direction, in and beyond the range: inside it is a mark where it stands,
// beyond it an arrow on the rim pointing its way.
TEST_F(MinimapWidgetTest, EnemiesBeyondTheRangeShowAsArrowsOnTheRim) {
  hero->transform().SetPosition({0, 0, 0});
  struct Case {
    Vec3 at;
    bool onRim;
    float heading;  // degrees clockwise from up, for rim arrows
  };
  const Case cases[] = {{{0, 0, 30}, false, 0},  {{0, 0, 300}, true, 0},   {{300, 0, 0}, true, 90},
                        {{0, 0, -80}, true, 180}, {{-40, 0, 0}, false, 0}, {{-90, 0, 90}, true, 315}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z);
    minimap::MinimapIcon* enemy = IconAt("Enemy", c.at);
    enemy->clampToEdge = true;
    Step(1);
    ASSERT_EQ(widget->marks().size(), 2u);
    const minimap::MinimapMark& m = widget->marks()[0];
    EXPECT_EQ(m.onRim, c.onRim);
    float toCentre = std::hypot(m.position.x, m.position.y);
    if (c.onRim) {
      EXPECT_NEAR(toCentre, Range(), 0.5f);
      float diff = std::fmod(m.heading - c.heading + 540.0f, 360.0f) - 180.0f;
      EXPECT_NEAR(diff, 0, 0.5f);
    } else {
      EXPECT_NEAR(toCentre, std::hypot(c.at.x, c.at.z) / widget->worldRadius * Range(), 0.5f);
    }
    engine->activeScene()->DestroyImmediate(enemy->gameObject());
  }
}

// Street cells are drawn to scale, turned with the camera, and cut where they cross the rim;
// those beyond the range are not drawn at all.
TEST_F(MinimapWidgetTest, GroundPatchesAreDrawnToScaleAndCutAtTheRim) {
  auto area = [&](Vec3 at) {
    GameObject* g = engine->activeScene()->CreateGameObject("Street");
    g->transform().SetPosition(at);
    return g->AddComponent<minimap::MinimapArea>();
  };
  area({0, 0, 20});   // inside: a square 10 units across
  area({0, 0, 50});   // across the rim
  area({0, 0, 200});  // far beyond
  Step(1);
  EXPECT_EQ(widget->drawnAreas(), 2);
  GameObject* ground = engine->activeScene()->FindByPath("Canvas/Map/Ground");
  ASSERT_TRUE(ground);
  const auto& shapes = ground->GetComponent<Shapes>()->shapes();
  ASSERT_EQ(shapes.size(), 2u);
  float radius = 110 - widget->rimWidth;
  float unitsPerMetre = radius / widget->worldRadius;
  float minY = 1e9f, maxY = -1e9f;
  for (Vec2 p : shapes[0].points) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  EXPECT_NEAR(minY, 15 * unitsPerMetre, 0.01f);
  EXPECT_NEAR(maxY, 25 * unitsPerMetre, 0.01f);
  for (Vec2 p : shapes[1].points) EXPECT_LE(std::hypot(p.x, p.y), radius + 0.01f);
}

}  // namespace
