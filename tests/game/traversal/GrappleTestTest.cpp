// The ray-aimed grapple on a small rig: a hero with a body, the hook origin carrying the rope,
// the rope start and the probe origin, and a "Hookable" tower straight ahead.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/traversal/GrappleTest.h"
#include "game/traversal/Rope.h"
#include "support/EngineFixture.h"

namespace {

using eng::GameObject;
using eng::Vec3;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

class GrappleTestTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = &NewScene();
    hero = scene->CreateGameObject("Hero");
    body = hero->AddComponent<eng::Rigidbody>();
    body->isKinematic = true;
    hero->AddComponent<eng::CapsuleCollider>();
    origin = scene->CreateGameObject("HookOrigin", &hero->transform());
    origin->transform().SetLocalPosition({0, 1.5f, 0.6f});
    origin->AddComponent(eng::ClassRegistry::Instance().Find("LineRenderer")->create());
    ropeStart = scene->CreateGameObject("RopeOrigin", &hero->transform());
    ropeStart->transform().SetLocalPosition({0.3f, 1.4f, 0.5f});
    probe = scene->CreateGameObject("PlayerOrigin", &hero->transform());
    probe->transform().SetLocalPosition({0, 1.0f, 0.6f});

    tower = scene->CreateGameObject("Tower");
    tower->tag = "Hookable";
    tower->transform().SetPosition({0, 5, 10.5f});  // face at z 10
    tower->AddComponent<eng::BoxCollider>()->size = {4, 10, 1};

    grapple = hero->AddComponent<game::GrappleTest>();
    grapple->HookOrigin = origin;
    grapple->RopeOrigin = ropeStart;
    grapple->playerorigin = probe;
    grapple->HookableObjectsTag = "Hookable";
    grapple->maxDistance = 30;
    grapple->TravelSpeed = 6;
    Step();
    eng::Log::Clear();
  }
  std::vector<Vec3> Rope() const { return game::rope::Points(*origin); }

  eng::Scene* scene = nullptr;
  GameObject *hero = nullptr, *origin = nullptr, *ropeStart = nullptr, *probe = nullptr, *tower = nullptr;
  eng::Rigidbody* body = nullptr;
  game::GrappleTest* grapple = nullptr;
};

TEST_F(GrappleTestTest, IdleOnlyProbes) {
  Step(3);
  EXPECT_FALSE(eng::Log::Contains("Checking For Garpplable object"));
  ExpectNear(hero->transform().position(), {0, 0, 0});
  EXPECT_TRUE(body->useGravity);
  EXPECT_TRUE(Rope().empty());
}

TEST_F(GrappleTestTest, HookingStepsTowardsTheTaggedPointAndDrawsTheRope) {
  grapple->TryHook();
  Step(1, 0.1f);
  EXPECT_TRUE(eng::Log::Contains("Checking For Garpplable object"));
  Vec3 hitPoint{0, 1.5f, 10};
  ExpectNear(hero->transform().position(), Vec3{0, 0, 0} + (hitPoint - Vec3{0, 0, 0}).Normalized() * 0.6f);
  EXPECT_FALSE(body->useGravity);
  auto rope = Rope();
  ASSERT_EQ(rope.size(), 2u);
  ExpectNear(rope[0], ropeStart->transform().position());
  ExpectNear(rope[1], hitPoint);
  EXPECT_TRUE(grapple->hookRequested());
}

TEST_F(GrappleTestTest, FrameWithoutATaggedHitChangesNothingButTheLog) {
  grapple->TryHook();
  Step();
  auto rope = Rope();
  ASSERT_EQ(rope.size(), 2u);

  struct Case {
    const char* what;
    void (*arrange)(GameObject* hero, GameObject* tower);
  };
  const Case cases[] = {
      {"another tag", [](GameObject*, GameObject* tower) { tower->tag = "Untagged"; }},
      {"nothing ahead", [](GameObject* hero, GameObject*) { hero->transform().SetEulerAngles({0, 180, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(hero, tower);
    Vec3 before = hero->transform().position();
    eng::Log::Clear();
    Step();
    EXPECT_TRUE(eng::Log::Contains("Checking For Garpplable object"));
    ExpectNear(hero->transform().position(), before);
    EXPECT_FALSE(body->useGravity) << "gravity stays as the last pull left it";
    auto now = Rope();
    ASSERT_EQ(now.size(), 2u);
    ExpectNear(now[1], rope[1]);
  }
}

TEST_F(GrappleTestTest, HeroStopsAtTheHitPointNeverPastIt) {
  grapple->TravelSpeed = 1000;
  grapple->TryHook();
  Step();
  ExpectNear(hero->transform().position(), {0, 1.5f, 10});
}

TEST_F(GrappleTestTest, IsHookingHoldsTheRequestWithoutScanning) {
  grapple->isHooking = true;
  grapple->TryHook();
  Step(3);
  EXPECT_FALSE(eng::Log::Contains("Checking For Garpplable object"));
  ExpectNear(hero->transform().position(), {0, 0, 0});
  EXPECT_TRUE(grapple->hookRequested());
}

TEST_F(GrappleTestTest, ProbeHitStopsTheGrappleForGood) {
  grapple->TryHook();
  Step();
  ASSERT_FALSE(body->useGravity);
  GameObject* crate = scene->CreateGameObject("Crate");
  crate->transform().SetPosition({0, 1, 1.2f});  // 0.5 in front of the probe
  crate->AddComponent<eng::BoxCollider>()->size = {1, 1, 0.2f};
  Step();
  EXPECT_TRUE(grapple->objectNearby);
  EXPECT_FALSE(grapple->hookRequested());
  EXPECT_TRUE(Rope().empty());
  EXPECT_TRUE(body->useGravity);
  EXPECT_EQ(eng::Log::Count("object is nearby"), 1u);

  eng::DestroyImmediate(crate);
  Vec3 before = hero->transform().position();
  grapple->TryHook();  // cancelled in the next update: nothing leaves the stopped state
  Step(2);
  EXPECT_FALSE(grapple->hookRequested());
  ExpectNear(hero->transform().position(), before);
  EXPECT_EQ(eng::Log::Count("object is nearby"), 1u) << "logs only on frames with a hit";
}

}  // namespace
