// The car's wheel rays find what the scene's own ray cast past the car finds (the same collider,
// point and normal), on the things a street is made of: the ground, a tilted ramp, a sphere (not
// a box), another car's body and cabin, through a trigger and the car's own parts, and from inside
// a box.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "packages/traffic/WheelRaycaster.h"
#include "tests/packages/traffic/TrafficFixture.h"

namespace {

struct RayCase {
  const char* name;
  eng::Vec3 from, to;
  bool hits;
};

class WheelRaycasterTest : public testsupport::TrafficTest, public ::testing::WithParamInterface<RayCase> {
 protected:
  void SetUp() override {
    TrafficTest::SetUp();
    Ground();
    eng::GameObject* ramp = Wall({10, 0, 0}, {4, 1, 4});
    ramp->transform().SetRotation(eng::Quat::Euler(0, 30, 20));
    eng::GameObject* ball = scene->CreateGameObject("Ball");
    ball->transform().SetPosition({20, 0.5f, 0});
    ball->AddComponent<eng::SphereCollider>()->radius = 0.5f;
    eng::GameObject* trigger = Wall({30, 0.5f, 0}, {3, 0.4f, 3});
    trigger->GetComponent<eng::BoxCollider>()->isTrigger = true;
    own = &Car({40, 0.6f, 0})->gameObject();
    other = &Car({50, 0.6f, 0}, 90)->gameObject();
    eng::GameObject* cabin = scene->CreateGameObject("Cabin", &other->transform());
    cabin->transform().SetLocalPosition({0, 1.2f, -0.3f});
    cabin->AddComponent<eng::BoxCollider>()->size = {1.6f, 0.7f, 2.0f};
    Step(1, 0.02f);  // into the physics world
    world = scene->GetSystem<eng::PhysicsWorld>();
    world->Flush();
  }
  eng::GameObject* own = nullptr;
  eng::GameObject* other = nullptr;
  eng::PhysicsWorld* world = nullptr;
};

TEST_P(WheelRaycasterTest, FindsWhatTheScenesRayCastFinds) {
  const RayCase& c = GetParam();
  traffic::WheelRaycaster rays(*world, own->transform());
  rays.NewStep();
  btVehicleRaycaster::btVehicleRaycasterResult got;
  void* hitObject = rays.castRay(eng::ToBt(c.from), eng::ToBt(c.to), got);

  eng::RaycastHit want;
  bool wanted = world->RaycastExcluding(c.from, c.to, want, eng::kDefaultRaycastLayers, false, &own->transform());
  ASSERT_EQ(wanted, c.hits) << "the case itself";
  ASSERT_EQ(hitObject != nullptr, wanted);
  for (const auto& cand : rays.candidates()) {
    EXPECT_FALSE(cand.collider->isTrigger);
    EXPECT_FALSE(cand.collider->transform().IsChildOf(own->transform()));
  }
  if (!wanted) return;
  EXPECT_EQ(hitObject, want.collider) << want.collider->gameObject().name;
  // World units: the reference, Bullet's own ray test, converges to a few millimetres against
  // boxes (up to 3.2 mm seen with Debian's arm64 Bullet, under 2 mm on x86-64).
  constexpr float kTolerance = 5e-3f;
  EXPECT_LT(eng::Distance(eng::FromBt(got.m_hitPointInWorld), want.point), kTolerance);
  EXPECT_GT(eng::Dot(eng::FromBt(got.m_hitNormalInWorld), want.normal), 0.999f);
  EXPECT_NEAR(got.m_distFraction, want.distance / eng::Distance(c.from, c.to),
              kTolerance / eng::Distance(c.from, c.to));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WheelRaycasterTest,
    ::testing::Values(RayCase{"ground", {0, 1, 5}, {0, -0.5f, 5}, true},
                      RayCase{"slanted_onto_ground", {-3, 1, 5}, {-2, -1, 6}, true},
                      RayCase{"tilted_ramp_top", {10.3f, 2, 0.2f}, {10.3f, -0.5f, 0.2f}, true},
                      RayCase{"tilted_ramp_side", {7, 0.5f, 0}, {12, 0.5f, 0}, true},
                      RayCase{"sphere", {20.2f, 2, 0}, {20.2f, -0.5f, 0}, true},
                      RayCase{"through_a_trigger", {30, 1.5f, 0}, {30, -0.5f, 0}, true},
                      RayCase{"through_the_own_car", {40.3f, 2, 0.5f}, {40.3f, -0.5f, 0.5f}, true},
                      RayCase{"another_cars_cabin", {50, 3, 0}, {50, -0.5f, 0}, true},
                      RayCase{"another_cars_body_from_the_side", {47, 1, 0.3f}, {53, 1, 0.3f}, true},
                      RayCase{"from_inside_another_car", {50.5f, 0.7f, 0}, {50.5f, -0.5f, 0}, true},
                      RayCase{"along_the_ground_face", {60, 0, 0}, {62, 0, 0}, false},
                      RayCase{"in_the_air", {60, 5, 0}, {60, 3, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
