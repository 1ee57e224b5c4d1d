// The ray-aimed grapple on the grapple rig: a hero with a body, the launcher aiming and carrying
// the rope, the rope start and the probe origin, and a "Hookable" tower straight ahead.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/traversal/GrappleRig.h"
#include "game/traversal/GrappleTest.h"
#include "game/traversal/Rope.h"

namespace {

using eng::GameObject;
using eng::Vec3;
using testsupport::ExpectNear;

// Each test drives the grapple through TryHook and Step, then reads the result from the hero's
// position, his gravity, the launcher's rope and the log. The log matters because each scan for a
// target writes a line, so its absence shows that no scan ran.
class GrappleTestTest : public testsupport::GrappleRigTest {
 protected:
  void SetUp() override {
    GrappleRigTest::SetUp();
    BuildHero();
    tower = Box("Tower", "Hookable", {0, 5, 10.5f}, {4, 10, 1});  // face at z 10
    grapple = MountGrappleTest();
    // The first frame runs before the log is cleared, so the tests count only messages they cause
    // themselves.
    Step();
    eng::Log::Clear();
  }
  // The rope hangs on the launcher here, not on a hook; an empty list means none is drawn.
  std::vector<Vec3> Rope() const { return game::rope::Points(*holder); }

  GameObject* tower = nullptr;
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
  // Speed 6 over a 0.1 s frame gives 0.6 units, measured from the hero's own origin and not from
  // the launcher. The hit point is about 10.11 away, so he ends near (0, 0.089, 0.593), slightly
  // raised.
  ExpectNear(hero->transform().position(), Vec3{0, 0, 0} + (hitPoint - Vec3{0, 0, 0}).Normalized() * 0.6f);
  EXPECT_FALSE(body->useGravity);
  auto rope = Rope();
  ASSERT_EQ(rope.size(), 2u);
  ExpectNear(rope[0], ropeStart->transform().position());
  ExpectNear(rope[1], hitPoint);
  EXPECT_TRUE(grapple->hookRequested());
}

TEST_F(GrappleTestTest, FrameWithoutATaggedHitChangesNothingButTheLog) {
  // One good pull first, so that there is a rope and switched-off gravity for the later frames to
  // leave alone.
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
      {"nothing ahead",
       [](GameObject* hero, GameObject*) {
         hero->transform().SetEulerAngles({0, 180, 0});
       }},
  };
  // The arrangements add up: the tower is still untagged when the hero turns round.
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
  // At 1000 units a second a 1/60 s frame would cover about 16.7 units, more than the 10.11 to the
  // hit point, so the step has to be cut short.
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
  // Gravity must be off here, or finding it on after the stop would prove nothing.
  ASSERT_FALSE(body->useGravity);
  GameObject* crate = Box("Crate", "Untagged", {0, 1, 1.2f}, {1, 1, 0.2f});  // 0.5 in front of the probe
  Step();
  EXPECT_TRUE(grapple->objectNearby);
  EXPECT_FALSE(grapple->hookRequested());
  EXPECT_TRUE(Rope().empty());
  EXPECT_TRUE(body->useGravity);
  EXPECT_EQ(eng::Log::Count("object is nearby"), 1u);

  // With the crate gone the probe has nothing to hit, so the refusal below comes from the
  // remembered stop alone.
  eng::DestroyImmediate(crate);
  Vec3 before = hero->transform().position();
  grapple->TryHook();  // cancelled in the next update: nothing leaves the stopped state
  Step(2);
  EXPECT_FALSE(grapple->hookRequested());
  ExpectNear(hero->transform().position(), before);
  EXPECT_EQ(eng::Log::Count("object is nearby"), 1u) << "logs only on frames with a hit";
}

}  // namespace
