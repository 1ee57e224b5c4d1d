// The car chase camera: it stays behind and above a car that drives and turns, keeps out of
// walls (but not out of the car's own body or of triggers), cycles the car's fixed views, and
// when switched off neither moves nor draws.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "packages/traffic/VehicleCamera.h"
#include "support/EngineFixture.h"

using eng::Vec3;

namespace {

class VehicleCameraTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = &NewScene();
    car = scene->CreateGameObject("Car");
    car->AddComponent<eng::BoxCollider>()->size = {2, 1.6f, 4.5f};  // the car's body wraps the pivot
    eng::GameObject* camObj = scene->CreateGameObject("VehicleCamera");
    engineCamera = camObj->AddComponent<eng::Camera>();
    cam = camObj->AddComponent<traffic::VehicleCamera>();
    cam->target = eng::Ref<eng::GameObject>(car);
  }
  Vec3 CamPos() const { return cam->transform().position(); }
  // Distance from the pivot above the car to the camera.
  float Reach() const { return eng::Distance(CamPos(), car->transform().position() + Vec3{0, cam->height, 0}); }
  eng::GameObject* Block(const char* name, Vec3 at, Vec3 size, bool trigger = false) {
    eng::GameObject* g = scene->CreateGameObject(name);
    g->transform().SetPosition(at);
    auto* box = g->AddComponent<eng::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    eng::Physics::SyncTransforms();
    return g;
  }

  eng::Scene* scene = nullptr;
  eng::GameObject* car = nullptr;
  eng::Camera* engineCamera = nullptr;
  traffic::VehicleCamera* cam = nullptr;
};

TEST_F(VehicleCameraTest, FollowsBehindAndAboveADrivingTurningCar) {
  Step();
  EXPECT_NEAR(Reach(), cam->distance, 1e-3f) << "placed at once on its first frame";
  EXPECT_LT(CamPos().z, -4.0f);
  EXPECT_GT(CamPos().y, cam->height);
  EXPECT_GT(cam->transform().forward().z, 0.8f) << "looks the way the car faces";

  // Drives 20 m along +z at 10 m/s: the camera trails, behind and at about its distance.
  for (int i = 0; i < 120; ++i) {
    car->transform().Translate({0, 0, 10.0f / 60.0f});
    Step();
    ASSERT_LT(CamPos().z, car->transform().position().z - 3.0f) << "frame " << i;
  }
  EXPECT_NEAR(Reach(), cam->distance, 2.0f);

  // Turns to face +x and stands: the view swings round behind the new heading.
  car->transform().SetEulerAngles({0, 90, 0});
  Step(240);
  Vec3 offset = CamPos() - car->transform().position();
  EXPECT_LT(offset.x, -4.0f);
  EXPECT_NEAR(offset.z, 0.0f, 0.3f);
  EXPECT_NEAR(Reach(), cam->distance, 0.05f);
}

TEST_F(VehicleCameraTest, KeepsOutOfWallsButNotOutOfTheCarOrTriggers) {
  struct Case {
    const char* what;
    bool trigger;
    float wallBackZ;  // the wall's far face behind the car, or 0 for no wall
    float expectedReach;
    float wallWidth = 20;
  } cases[] = {
      {"open street: full distance", false, 0, 5.0f},
      {"a trigger behind the car is looked through", true, -2.0f, 5.0f},
      {"a wall 2 m behind pulls the camera in front of it", false, -2.0f, -1},
      {"a lamp post 2 m behind is passed, not stopped at", false, -2.0f, 5.0f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::GameObject* wall = nullptr;
    if (c.wallBackZ != 0)
      wall = Block("Wall", {0, 2, c.wallBackZ - (c.wallWidth < 1 ? 0.125f : 0.5f)},
                   {c.wallWidth, 6, c.wallWidth < 1 ? c.wallWidth : 1}, c.trigger);
    cam->Snap();
    if (c.expectedReach > 0) {
      EXPECT_NEAR(Reach(), c.expectedReach, 1e-3f);
    } else {
      EXPECT_GT(CamPos().z, c.wallBackZ + 0.2f) << "stays on the car's side of the wall";
      EXPECT_LT(Reach(), 2.5f);
      EXPECT_GT(Reach(), 1.0f) << "the car's own body does not count as a wall";
    }
    // Followed frame by frame it stays clear too.
    Step(30);
    if (c.expectedReach < 0) { EXPECT_GT(CamPos().z, c.wallBackZ + 0.2f); }
    if (wall) eng::DestroyImmediate(wall);
    eng::Physics::SyncTransforms();
  }
}

TEST_F(VehicleCameraTest, CyclesTheCarsViewsByKeyAndByCall) {
  eng::GameObject* bonnet = scene->CreateGameObject("BonnetView", &car->transform());
  bonnet->transform().SetLocalPosition({0, 1.1f, 1.5f});
  eng::GameObject* cab = scene->CreateGameObject("CabView", &car->transform());
  cab->transform().SetLocalPosition({-0.4f, 1.3f, 0.2f});
  cam->switchViews = {eng::Ref<eng::GameObject>(bonnet), eng::Ref<eng::GameObject>(cab)};
  Step();
  ASSERT_EQ(cam->currentView(), -1);

  struct Row {
    bool byKey;
    int view;
    eng::GameObject* at;  // nullptr: the chase view
  } rows[] = {{true, 0, bonnet}, {false, 1, cab}, {true, -1, nullptr}, {false, 0, bonnet}};
  for (const Row& r : rows) {
    if (r.byKey) {
      eng::Input::QueueKey(eng::Key::C, true);
      Step();
      eng::Input::QueueKey(eng::Key::C, false);
    } else {
      cam->NextView();
    }
    Step();
    EXPECT_EQ(cam->currentView(), r.view);
    if (r.at) EXPECT_LT(eng::Distance(CamPos(), r.at->transform().position()), 1e-4f) << r.at->name;
    else EXPECT_NEAR(Reach(), cam->distance, 1e-3f);
  }

  eng::DestroyImmediate(bonnet);  // a view that is gone falls back to the chase view
  Step();
  EXPECT_EQ(cam->currentView(), -1);
  EXPECT_NEAR(Reach(), cam->distance, 1e-3f);
}

TEST_F(VehicleCameraTest, SwitchedOffItNeitherMovesNorDraws) {
  Step();
  cam->SetEnabled(false);
  EXPECT_FALSE(engineCamera->enabled());
  Vec3 parked = CamPos();
  car->transform().SetPosition({30, 0, 30});
  Step(10);
  EXPECT_EQ(CamPos(), parked);

  cam->SetEnabled(true);
  EXPECT_TRUE(engineCamera->enabled());
  Step();
  EXPECT_NEAR(Reach(), cam->distance, 1e-3f) << "back on, it is behind the car at once";

  cam->SetHeight(2.5f);
  Step(120);
  EXPECT_FLOAT_EQ(cam->height, 2.5f);
  EXPECT_NEAR(CamPos().y, 2.5f + cam->distance * std::sin(cam->angle * eng::kDeg2Rad), 0.05f);
}

TEST_F(VehicleCameraTest, LoadedSwitchedOffItsEngineCameraIsOffToo) {
  eng::GameObject* g = scene->CreateGameObject("Parked");
  // Switched off before its creation runs, as scene data with "enabled": false leaves it.
  g->SetActive(false);
  auto* c = g->AddComponent<eng::Camera>();
  auto* v = g->AddComponent<traffic::VehicleCamera>();
  v->SetEnabled(false);
  g->SetActive(true);
  EXPECT_FALSE(c->enabled());
}

}  // namespace
