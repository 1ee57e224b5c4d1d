// The hook's reticle on the grapple rig: a camera behind the hero looks at a "Hookable" sign
// up and to the side; the reticle picks it and turns the launcher onto it.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/traversal/GrappleRig.h"
#include "game/traversal/Grapplinghook.h"
#include "game/traversal/HookAim.h"

namespace {

using eng::GameObject;
using eng::Vec3;
using game::Grapplinghook;

class HookAimTest : public testsupport::GrappleRigTest {
 protected:
  void SetUp() override {
    GrappleRigTest::SetUp();
    BuildHero();
    grapple = MountGrapplinghook();
    grapple->PlayerTravelSpeed = 0;  // the hero stays where he is while hooked
    sign = Box("Sign", "Hookable", target, {0.6f, 0.6f, 0.6f});
    sign->GetComponent<eng::BoxCollider>()->isTrigger = true;
    // The camera over the hero's shoulder, looking at the sign; the reticle after the hero in
    // the frame's order, as the HUD comes after the level.
    GameObject* cam = scene->CreateGameObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<eng::Camera>();
    Vec3 eye{0.5f, 2.2f, -3};
    cam->transform().SetPositionAndRotation(eye, eng::Quat::LookRotation((target - eye).Normalized()));
    aim = scene->CreateGameObject("Reticle")->AddComponent<game::HookAim>();
    aim->hook = grapple;
    Step(2);
  }

  const Vec3 target{4, 6, 12};
  Grapplinghook* grapple = nullptr;
  GameObject* sign = nullptr;
  game::HookAim* aim = nullptr;
};

TEST_F(HookAimTest, TurnsTheLauncherOntoTheTargetInRange) {
  ASSERT_TRUE(aim->hasTarget());
  EXPECT_TRUE(aim->targetInRange());
  EXPECT_LT(eng::Distance(aim->targetPoint(), target), 0.5f);
  Vec3 towards = (aim->targetPoint() - holder->transform().position()).Normalized();
  EXPECT_GT(eng::Dot(holder->transform().forward(), towards), 0.9999f);
}

// The hero's body turns towards the view (and carries the launcher) while the hook is on its
// way: the hook still arrives at the point the reticle showed when it left.
TEST_F(HookAimTest, ShotReachesTheReticlesPointWhileTheHeroTurnsDuringTheFlight) {
  grapple->GivePer();
  float yaw = 0;
  for (int i = 0; i < 60 && (i == 0 || Grapplinghook::Fired) && !grapple->hooked; ++i) {
    yaw += 8;  // turned before the hook moves in this frame, and every frame after
    hero->transform().SetRotation(eng::Quat::Euler({0, yaw, 0}));
    Step(1, 1.0f / 30);
  }
  EXPECT_TRUE(grapple->hooked);
  EXPECT_EQ(grapple->HookedObject.Get(), sign);
}

}  // namespace
