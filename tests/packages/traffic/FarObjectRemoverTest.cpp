// The far-object remover: a copy left far behind the reference point and out of every camera's
// view is destroyed and reported once; one that is near, or seen, stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "packages/traffic/FarObjectRemover.h"
#include "support/EngineFixture.h"

using eng::Vec3;

namespace {

class FarObjectRemoverTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = &NewScene();
    // The camera at the origin looks along +z; the reference point (the hero) stands with it.
    eng::GameObject* camObj = scene->CreateGameObject("Camera");
    camObj->AddComponent<eng::Camera>()->farClipPlane = 1000;
    hero = scene->CreateGameObject("Hero");
  }
  traffic::FarObjectRemover* Agent(const std::string& name, Vec3 at, bool rendererOnChild = false) {
    eng::GameObject* g = scene->CreateGameObject(name);
    g->transform().SetPosition(at);
    if (rendererOnChild) scene->CreateGameObject("Body", &g->transform())->AddComponent<eng::MeshRenderer>();
    else g->AddComponent<eng::MeshRenderer>();
    auto* r = g->AddComponent<traffic::FarObjectRemover>();
    r->reference = eng::Ref<eng::GameObject>(hero);
    r->distance = 100;
    r->onRemoved = [this](eng::GameObject& o) { reported.push_back(o.name); };
    return r;
  }
  bool Exists(const std::string& name) const { return scene->Find(name) != nullptr; }

  eng::Scene* scene = nullptr;
  eng::GameObject* hero = nullptr;
  std::vector<std::string> reported;
};

TEST_F(FarObjectRemoverTest, RemovesOnlyFarUnseenObjectsAndReportsEachOnce) {
  struct Case {
    const char* name;
    Vec3 at;
    bool child;
    bool removed;
  } cases[] = {
      {"NearBehind", {0, 0, -50}, false, false},    // unseen but near
      {"FarAhead", {0, 0, 300}, false, false},      // far but in view
      {"FarBehind", {0, 0, -300}, false, true},     // far and unseen
      {"FarBehindCar", {20, 0, -250}, true, true},  // its renderer sits on a child
      {"FarAheadCar", {0, 0, 250}, true, false},
      {"JustInside", {0, 0, -100}, false, false},  // exactly at the distance is not farther
  };
  for (const Case& c : cases) Agent(c.name, c.at, c.child);
  Step(3);
  for (const Case& c : cases) EXPECT_EQ(Exists(c.name), !c.removed) << c.name;
  EXPECT_EQ(reported, (std::vector<std::string>{"FarBehind", "FarBehindCar"}));
}

TEST_F(FarObjectRemoverTest, GoesOnceItLeavesTheViewOrTheHeroWalksAway) {
  traffic::FarObjectRemover* ahead = Agent("Ahead", {0, 0, 200});
  traffic::FarObjectRemover* near = Agent("Near", {0, 0, -60});
  Step(2);
  EXPECT_TRUE(ahead->seen());
  EXPECT_FALSE(near->seen());

  ahead->transform().SetPosition({0, 0, -200});  // out of view, still far: gone
  hero->transform().SetPosition({0, 0, 60});     // the hero walks off: "Near" is 120 away now
  Step(2);
  EXPECT_FALSE(Exists("Ahead"));
  EXPECT_FALSE(Exists("Near"));
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(reported, (std::vector<std::string>{"Ahead", "Near"}));
}

TEST_F(FarObjectRemoverTest, WithNoReferenceItMeasuresFromTheMainCamera) {
  traffic::FarObjectRemover* r = Agent("Stray", {0, 0, -300});
  r->reference = nullptr;
  Step(2);
  EXPECT_FALSE(Exists("Stray"));
  EXPECT_EQ(reported.size(), 1u);
}

}  // namespace
