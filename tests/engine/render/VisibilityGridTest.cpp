// Still renderers filed in the visibility grid: one that is moved anyway, across cells, one
// switched off while its cell stays wholly in view, and a moving mesh that has come to rest
// there, are still told as before; while the camera holds still the grid looks only at the
// cells that changed, and those changes are told as at once.
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "support/EngineFixture.h"

namespace {

std::vector<std::string> gSeen;

class GridProbe : public eng::Component {
 public:
  void OnBecameVisible() override { gSeen.push_back(gameObject().name + ".visible"); }
  void OnBecameInvisible() override { gSeen.push_back(gameObject().name + ".invisible"); }
};
ENG_REGISTER_COMPONENT(GridProbe, "VisibilityGridTestProbe") {}

class VisibilityGridTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gSeen.clear();
    scene = &NewScene();
    scene->CreateGameObject("Camera")->AddComponent<eng::Camera>();  // at the origin, looking along +z
  }
  eng::GameObject* StillBox(const std::string& name, eng::Vec3 p) {
    eng::GameObject* g = scene->CreateGameObject(name);
    g->SetStatic(true);
    g->transform().SetPosition(p);
    g->AddComponent<eng::MeshRenderer>();
    g->AddComponent<GridProbe>();
    return g;
  }
  std::vector<std::string> Take() { return std::exchange(gSeen, {}); }
  eng::Scene* scene = nullptr;
};

TEST_F(VisibilityGridTest, StillRendererMovedAcrossCellsIsToldEachChange) {
  eng::GameObject* g = StillBox("box", {0, 0, 20});
  StillBox("neighbour", {2, 0, 21});  // shares the first cell and stays in view
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.visible", "neighbour.visible"}));

  g->transform().SetPosition({0, 0, -200});  // far behind the camera, many cells away
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.invisible"}));
  EXPECT_FALSE(g->GetComponent<eng::Renderer>()->isVisible());

  g->transform().SetPosition({-3, 0, 60});  // back in view, in yet another cell
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.visible"}));
  EXPECT_TRUE(g->GetComponent<eng::Renderer>()->isVisible());
}

TEST_F(VisibilityGridTest, StillRendererSwitchedOffInAWhollySeenCellIsToldAndCountsNoMore) {
  eng::GameObject* g = StillBox("box", {0, 0, 30});
  Step(2);
  Take();
  g->GetComponent<eng::Renderer>()->SetEnabled(false);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.invisible"}));
  g->GetComponent<eng::Renderer>()->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.visible"}));
  g->SetActive(false);
  Step();
  EXPECT_TRUE(Take().empty()) << "its own listener is off with it";
  EXPECT_FALSE(g->GetComponent<eng::Renderer>()->isVisible());
  g->SetActive(true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.visible"}));
  eng::DestroyImmediate(g);
  Step();
  EXPECT_TRUE(Take().empty()) << "a destroyed renderer tells nobody";
}

// Renderers at any finite place, however far, are filed in the grid's outermost cells and told
// as the others are; the grid's cells stay inside their blocks.
TEST_F(VisibilityGridTest, RenderersFarBeyondTheCityAreFiledAndTold) {
  const eng::Vec3 far[] = {{1e30f, 0, 1e30f}, {-3e38f, 0, 3e38f}, {1e19f * 16, 0, -1e19f * 16}, {0, 0, -1e25f}};
  for (const eng::Vec3& p : far) StillBox("far" + std::to_string(&p - far), p);
  eng::GameObject* near = StillBox("near", {0, 0, 20});
  Step(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"near.visible"}));
  near->transform().SetPosition({-1e30f, 0, -1e30f});
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"near.invisible"}));
}

// A car parked for a second rests in the grid like the city; it is told at once when it drives
// out of view, when the camera turns away from it, and when it comes back.
TEST_F(VisibilityGridTest, AMeshAtRestIsToldEachChangeLikeAMovingOne) {
  eng::GameObject* car = scene->CreateGameObject("car");
  car->transform().SetPosition({0, 0, 20});
  car->AddComponent<eng::MeshRenderer>();
  car->AddComponent<GridProbe>();
  eng::Transform& camera = scene->Find("Camera")->transform();
  Step(60);
  EXPECT_EQ(Take(), (std::vector<std::string>{"car.visible"}));

  car->transform().SetPosition({0, 0, -200});
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"car.invisible"}));
  car->transform().SetPosition({5, 0, 40});
  Step(60);
  EXPECT_EQ(Take(), (std::vector<std::string>{"car.visible"}));

  camera.SetRotation(eng::Quat::Euler(0, 180, 0));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"car.invisible"}));
  camera.SetRotation(eng::Quat::Identity());
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"car.visible"}));
  EXPECT_TRUE(car->GetComponent<eng::Renderer>()->isVisible());
}

// A cell that the view's edge cuts (here one the camera stands in): while the camera holds
// still, a member switched off or moved is told as at once, and a turn is seen in the next pass.
TEST_F(VisibilityGridTest, WhileTheCameraHoldsStillChangesInACellTheViewCutsAreTold) {
  eng::GameObject* seen = StillBox("seen", {2, 0, 10});
  eng::GameObject* aside = StillBox("aside", {14, 0, 1});  // same cell, out beside the camera
  Step(3);
  EXPECT_EQ(Take(), (std::vector<std::string>{"seen.visible"}));
  seen->GetComponent<eng::Renderer>()->SetEnabled(false);
  Step(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"seen.invisible"}));
  seen->GetComponent<eng::Renderer>()->SetEnabled(true);
  Step(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"seen.visible"}));
  aside->transform().SetPosition({3, 0, 12});  // into view, in the same cell
  Step(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"aside.visible"}));
  scene->Find("Camera")->transform().SetRotation(eng::Quat::Euler(0, 180, 0));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"seen.invisible", "aside.invisible"}));
}

}  // namespace
