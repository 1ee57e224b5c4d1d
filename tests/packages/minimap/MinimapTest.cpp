// Minimap icons: the registry the map draws from, hiding, removal at once, scene data, and
// where icons land on a map turned with the camera.
#include "packages/minimap/MinimapIcon.h"
#include "packages/minimap/MinimapProjection.h"
#include "support/GameContentFixture.h"

namespace {

using minimap::MinimapIcon;
using MinimapTest = testsupport::GameContentTest;

TEST_F(MinimapTest, TheRegistryShowsLiveVisibleIconsOnActiveObjects) {
  eng::Scene& s = NewScene();
  eng::GameObject* enemy = s.CreateGameObject("Enemy");
  eng::GameObject* body = s.CreateGameObject("Body", &enemy->transform());
  MinimapIcon* icon = body->AddComponent<MinimapIcon>();
  MinimapIcon* other = s.CreateGameObject("Pickup")->AddComponent<MinimapIcon>();
  EXPECT_EQ(MinimapIcon::VisibleIcons().size(), 2u);

  MinimapIcon::Hide(*enemy);  // icons on children are reached too
  EXPECT_FALSE(icon->IsShown());
  MinimapIcon::Show(*enemy);
  other->gameObject().SetActive(false);
  EXPECT_EQ(MinimapIcon::VisibleIcons(), std::vector<MinimapIcon*>{icon});

  MinimapIcon::RemoveIcon(*enemy);  // at once, not at the end of the frame
  EXPECT_TRUE(MinimapIcon::VisibleIcons().empty());
  EXPECT_EQ(MinimapIcon::AllIcons(), std::vector<MinimapIcon*>{other});
  EXPECT_TRUE(enemy->GetComponentsInChildren<MinimapIcon>(true).empty());

  NewScene();  // icons of an unloaded scene leave the registry
  EXPECT_TRUE(MinimapIcon::AllIcons().empty());
}

TEST_F(MinimapTest, IconsLoadFromSceneDataAndBadShapesAreNamed) {
  std::string good = WriteContent("scenes/icons.json", R"({"objects": [
    {"name": "Enemy", "components": [{"type": "MinimapIcon", "color": "#ff0000", "shape": "triangle", "size": 1.5}]}]})");
  engine->LoadSceneFileNow(good);
  auto* icon = engine->activeScene()->Find("Enemy")->GetComponent<MinimapIcon>();
  EXPECT_EQ(icon->shape, minimap::MinimapShape::Triangle);
  EXPECT_FLOAT_EQ(icon->color.r, 1);
  EXPECT_FLOAT_EQ(icon->color.g, 0);

  std::string bad = WriteContent("scenes/badicon.json", R"({"objects": [
    {"name": "Crate", "components": [{"type": "MinimapIcon", "shape": "hexagon"}]}]})");
  try {
    engine->LoadSceneFileNow(bad);
    ADD_FAILURE() << "accepted";
  } catch (const eng::SceneDataError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("Crate"), std::string::npos) << m;
    EXPECT_NE(m.find("shape"), std::string::npos) << m;
    EXPECT_NE(m.find("hexagon"), std::string::npos) << m;
  }
}

TEST_F(MinimapTest, PositionsAreTurnedSoTheCameraLooksUpTheMap) {
  struct Case {
    float yaw;
    eng::Vec3 world;
    eng::Vec2 map;
    bool inside;
  };
  const Case cases[] = {
      {0, {0, 0, 25}, {0, 0.5f}, true},    // ahead of a camera looking along +z: up
      {0, {25, 0, 0}, {0.5f, 0}, true},    // to its right: right
      {90, {25, 0, 0}, {0, 0.5f}, true},   // camera looking along +x: +x is up
      {90, {0, 0, 25}, {-0.5f, 0}, true},  // and +z is to the left
      {0, {0, 9, -50}, {0, -1}, true},     // height does not matter; the rim is inside
      {0, {0, 0, 100}, {0, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " at " << c.world.x << "," << c.world.z);
    minimap::MinimapView view{{0, 0, 0}, c.yaw, 50};
    minimap::MinimapPoint p = minimap::ProjectToMinimap(view, c.world);
    EXPECT_NEAR(p.position.x, c.map.x, 1e-4f);
    EXPECT_NEAR(p.position.y, c.map.y, 1e-4f);
    EXPECT_EQ(p.inside, c.inside);
  }
  minimap::MinimapPoint clamped = minimap::ProjectToMinimap({{10, 0, 10}, 0, 50}, {10, 0, 210}, true);
  EXPECT_NEAR(clamped.position.y, 1, 1e-4f);
  EXPECT_FLOAT_EQ(minimap::MinimapHeading({{0, 0, 0}, 90, 50}, 45), 315);
}

}  // namespace
