// The grappling hook on the grapple rig: a hero with body, capsule, audio source and animator,
// a launcher with the hook (trigger, rope, detector), the rope start and the probe origin.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/HandlerBinding.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/traversal/GrappleKey.h"
#include "game/traversal/GrappleRig.h"
#include "game/traversal/Grapplinghook.h"
#include "game/traversal/Rope.h"

namespace {

using eng::GameObject;
using eng::Vec3;
using game::Grapplinghook;
using testsupport::ExpectNear;

class GrapplinghookTest : public testsupport::GrappleRigTest {
 protected:
  void SetUp() override {
    GrappleRigTest::SetUp();
    BuildRig();
  }
  // A new scene holding the rig, as loading a level makes one.
  void BuildRig() {
    BuildHero();
    grapple = MountGrapplinghook();
    Step();  // first frames: the parts found by name, the audio source looked up
  }

  // Sticks the hook to `target` at `point` as a "Hookable" contact would leave it.
  void AttachAt(GameObject* target, const Vec3& point) {
    hook->transform().SetPosition(point);
    grapple->hooked = true;
    grapple->HookedObject = target;
  }
  bool Swinging() const { return anim->GetBool("isSwing"); }

  Grapplinghook* grapple = nullptr;
};

TEST_F(GrapplinghookTest, FiredHookFliesAlongItsForwardAxisAndReturnsPastItsRange) {
  holder->transform().SetLocalEulerAngles({-30, 0, 0});  // launcher tilted upwards
  Vec3 start = hook->transform().position();
  Vec3 forward = hook->transform().forward();
  grapple->GivePer();
  Step(1, 0.1f);
  EXPECT_TRUE(Grapplinghook::Fired);
  ExpectNear(hook->transform().position(), start + forward * 3.0f);
  EXPECT_EQ(hook->transform().parent(), &holder->transform());
  EXPECT_NEAR(grapple->currentDistance(), eng::Distance(hero->transform().position(), hook->transform().position()),
              1e-4f);
  EXPECT_TRUE(game::rope::Points(*hook).empty()) << "no rope while the hook flies";

  Step(6, 0.1f);  // 21 units out: past the 20-unit range
  EXPECT_FALSE(Grapplinghook::Fired);
  EXPECT_FALSE(Grapplinghook::perm);
  ExpectNear(hook->transform().position(), holder->transform().position());
  EXPECT_GE(grapple->currentDistance(), 20.0f) << "the last measured distance is kept";

  // The kept distance keeps snapping the hook home every frame until the next shot.
  hook->transform().SetPosition({5, 5, 5});
  Step();
  ExpectNear(hook->transform().position(), holder->transform().position());
}

TEST_F(GrapplinghookTest, ZeroRangeReturnsTheHookInTheStepThatFiresIt) {
  grapple->maxDistance = 0;
  Vec3 start = hook->transform().position();
  grapple->GivePer();
  Step();
  EXPECT_FALSE(Grapplinghook::Fired);
  EXPECT_FALSE(Grapplinghook::perm);
  ExpectNear(hook->transform().position(), start);
}

TEST_F(GrapplinghookTest, HookSticksOnlyToObjectsTaggedHookable) {
  struct Case {
    const char* tag;
    bool sticks;
  };
  for (Case c : {Case{"Hookable", true}, Case{"hookable", false}, Case{"Untagged", false}, Case{"Player", false}}) {
    SCOPED_TRACE(c.tag);
    GameObject* wall = Box("Wall", c.tag, {0, 1.5f, 8}, {4, 4, 1});
    grapple->PlayerTravelSpeed = 0;  // hold the hero still so the attachment can be looked at
    grapple->GivePer();
    bool attached = false;
    for (int i = 0; i < 60 && !attached; ++i) {
      Step();
      attached = grapple->hooked && hook->transform().parent() == &wall->transform();
      if (!Grapplinghook::Fired) break;
    }
    EXPECT_EQ(attached, c.sticks);
    if (c.sticks) {
      EXPECT_EQ(grapple->HookedObject.Get(), wall);
      EXPECT_NEAR(hook->transform().position().z, 7.5f, 0.8f) << "stuck at the wall's face";
    } else {
      EXPECT_FALSE(grapple->hooked);
      EXPECT_FALSE(Grapplinghook::Fired) << "flew through and came back at its range";
    }
    grapple->ReturnHook();
    Step();  // back under the launcher before the wall goes (its children go with it)
    eng::DestroyImmediate(wall);
  }
}

TEST_F(GrapplinghookTest, PullDrawsTheHeroInAndLetsGoOnlyBelowTwoUnits) {
  GameObject* post = Post({0, 0, 3});
  AttachAt(post, {0, 0, 3});
  grapple->PlayerTravelSpeed = 4;  // one unit per 0.25 s frame
  grapple->GivePer();              // already hooked: no flight, the pull starts at once

  Step(1, 0.25f);  // hero at z 1, exactly 2 units short: the pull goes on
  ExpectNear(hero->transform().position(), {0, 0, 1});
  EXPECT_TRUE(Grapplinghook::Fired);
  EXPECT_TRUE(grapple->hooked);
  EXPECT_EQ(hook->transform().parent(), &post->transform());
  EXPECT_FALSE(body->useGravity);
  EXPECT_TRUE(Swinging());
  auto rope = game::rope::Points(*hook);
  ASSERT_EQ(rope.size(), 2u);
  ExpectNear(rope[0], ropeStart->transform().position());
  ExpectNear(rope[1], {0, 0, 3});
  ASSERT_EQ(audio->oneShotCount(), 1u);
  EXPECT_FLOAT_EQ(audio->oneShotVolumeScale(0), 0.7f);

  Step(1, 0.25f);  // 1 unit short: let go
  ExpectNear(hero->transform().position(), {0, 0, 2});
  EXPECT_FALSE(Grapplinghook::Fired);
  EXPECT_FALSE(grapple->hooked);
  EXPECT_FALSE(Swinging());
  EXPECT_TRUE(game::rope::Points(*hook).empty());
  ExpectNear(hook->transform().position(), holder->transform().position());
  EXPECT_EQ(audio->oneShotCount(), 1u) << "the attach sound plays once per attach";
  EXPECT_EQ(grapple->HookedObject.Get(), post) << "nothing clears the hooked object";

  Step();
  EXPECT_TRUE(body->useGravity) << "gravity is back once the hook rests";
  EXPECT_EQ(hook->transform().parent(), &holder->transform());
}

TEST_F(GrapplinghookTest, AttachSoundPlaysOnceOverAWholePull) {
  GameObject* post = Post({0, 0, 6});
  AttachAt(post, {0, 0, 6});
  grapple->PlayerTravelSpeed = 3;
  grapple->GivePer();
  Step(1, 0.05f);
  EXPECT_TRUE(grapple->hookedSoundPlayed());
  Step(4, 0.05f);  // still pulling, the 0.25 s clank still sounding
  EXPECT_TRUE(Grapplinghook::Fired);
  EXPECT_EQ(audio->oneShotCount(), 1u);

  grapple->ReturnHook();  // a second attach plays it again
  AttachAt(post, {0, 0, 6});
  grapple->GivePer();
  Step(1, 0.05f);
  EXPECT_EQ(audio->oneShotCount(), 2u);
  EXPECT_FLOAT_EQ(audio->oneShotVolumeScale(1), 0.7f);
}

TEST_F(GrapplinghookTest, ObstacleInFrontEndsThePullAndReleasesTheNextAttachAfterOneStep) {
  GameObject* post = Post({0, 0, 20});
  GameObject* wall = Box("Wall", "Untagged", {0, 1, 1.2f}, {4, 4, 0.2f});  // 0.5 in front of the probe
  Step();
  AttachAt(post, {0, 0, 20});
  grapple->PlayerTravelSpeed = 0.6f;  // 0.01 a frame: the hero stays clear of the wall
  grapple->GivePer();
  eng::Log::Clear();
  Step();
  EXPECT_TRUE(eng::Log::Contains("object is nearby"));
  EXPECT_FALSE(Grapplinghook::Fired);
  EXPECT_FALSE(grapple->hooked);
  EXPECT_FALSE(Swinging());
  EXPECT_TRUE(grapple->isObjectNearby()) << "set after the return, so it survives it";

  eng::DestroyImmediate(wall);
  Step(3);  // nothing attached: the flag waits for the next attach
  EXPECT_TRUE(grapple->isObjectNearby());

  Vec3 before = hero->transform().position();
  AttachAt(post, {0, 0, 20});
  grapple->GivePer();
  Step();
  EXPECT_NEAR(hero->transform().position().z - before.z, 0.01f, 1e-4f) << "one pull step, then let go";
  EXPECT_FALSE(Grapplinghook::Fired);
  EXPECT_FALSE(grapple->isObjectNearby());
  EXPECT_FALSE(Swinging());
  EXPECT_EQ(audio->oneShotCount(), 2u) << "the released attach still clanked";
}

// Only something solid in front ends a pull; the street's trigger volumes (traffic waypoints, a
// car's door handle, pickups) around the hero do not.
TEST_F(GrapplinghookTest, TriggerVolumeInFrontDoesNotEndThePull) {
  GameObject* post = Post({0, 0, 20});
  GameObject* volume = Box("Waypoint", "Untagged", {0, 1, 1.2f}, {4, 4, 0.2f});  // 0.5 in front of the probe
  volume->GetComponent<eng::BoxCollider>()->isTrigger = true;
  Step();
  AttachAt(post, {0, 0, 20});
  grapple->PlayerTravelSpeed = 0.6f;
  grapple->GivePer();
  eng::Log::Clear();
  Step(3);
  EXPECT_TRUE(Grapplinghook::Fired);
  EXPECT_TRUE(grapple->hooked);
  EXPECT_FALSE(grapple->isObjectNearby());
  EXPECT_FALSE(eng::Log::Contains("object is nearby"));
}

// At 3 units a frame the hook crosses a lamp's pole and the hookable arm just behind it in one
// step: what it cannot catch does not hide what it can.
TEST_F(GrapplinghookTest, HookCatchesAHookableJustBehindSomethingItFliesThrough) {
  Box("Pole", "Untagged", {0, 1.5f, 4.5f}, {2, 2, 0.2f});
  GameObject* arm = Box("LampHook", "Hookable", {0, 1.5f, 5.2f}, {2, 2, 0.2f});
  arm->GetComponent<eng::BoxCollider>()->isTrigger = true;
  grapple->PlayerTravelSpeed = 0;
  Step();
  grapple->GivePer();
  Step(2, 0.1f);  // 0.6 → 3.6 → 6.6 along z, past both
  EXPECT_TRUE(grapple->hooked);
  EXPECT_EQ(grapple->HookedObject.Get(), arm);
  EXPECT_NEAR(hook->transform().position().z, 4.85f, 0.05f) << "stopped at the arm's face";
}

// A pull ends with the hook put back at the launcher while it still rides on the object it
// caught; the launcher may turn before it comes back under it, and the next shot must still
// leave along the launcher's heading.
TEST_F(GrapplinghookTest, HookComesHomeStraightAfterThePullEvenIfTheLauncherTurnedMeanwhile) {
  GameObject* post = Post({0, 0, 1.5f});
  AttachAt(post, {0, 0, 1.5f});
  grapple->GivePer();
  Step();  // within 2 units: let go at once, the hook put at the launcher but still on the post
  ASSERT_FALSE(Grapplinghook::Fired);
  holder->transform().SetLocalEulerAngles({-20, 90, 0});  // the reticle turns the launcher
  Step();
  EXPECT_EQ(hook->transform().parent(), &holder->transform());
  ExpectNear(hook->transform().position(), holder->transform().position());
  ExpectNear(hook->transform().forward(), holder->transform().forward());

  Vec3 start = hook->transform().position();
  grapple->GivePer();
  Step(1, 0.1f);
  ExpectNear(hook->transform().position(), start + holder->transform().forward() * 3.0f);
}

TEST_F(GrapplinghookTest, ContactWithAnUntaggedColliderDuringThePullSendsTheHookFlyingOn) {
  GameObject* post = Post({0, 1.5f, 15});
  AttachAt(post, {0, 1.5f, 15});
  grapple->PlayerTravelSpeed = 0.6f;
  grapple->GivePer();
  Step(2);
  ASSERT_TRUE(grapple->hooked);
  auto ropeBefore = game::rope::Points(*hook);
  ASSERT_EQ(ropeBefore.size(), 2u);

  // A moving crate swept into the hook.
  GameObject* crate = Box("Crate", "Untagged", {0, 1.5f, 15}, {1, 1, 1});
  crate->AddComponent<eng::Rigidbody>()->isKinematic = true;
  Vec3 hookAt = hook->transform().position();
  Step(3);
  EXPECT_FALSE(grapple->hooked);
  EXPECT_TRUE(Grapplinghook::Fired) << "flying again";
  EXPECT_EQ(grapple->HookedObject.Get(), post);
  EXPECT_TRUE(body->useGravity);
  EXPECT_EQ(hook->transform().parent(), &holder->transform());
  EXPECT_GT(hook->transform().position().z, hookAt.z) << "on from where it was, along its forward axis";
  auto ropeAfter = game::rope::Points(*hook);
  ASSERT_EQ(ropeAfter.size(), 2u) << "the rope keeps its last two points until the next return";
}

TEST_F(GrapplinghookTest, KeyAndButtonBindingBothFireTheHook) {
  auto* key = hero->AddComponent<game::GrappleKey>();
  Step();
  eng::Input::QueueKey(eng::Key::G, true);
  Step(2);
  EXPECT_TRUE(Grapplinghook::Fired);
  eng::Input::QueueKey(eng::Key::G, false);
  grapple->ReturnHook();
  Step();
  ASSERT_FALSE(Grapplinghook::Fired);

  eng::HandlerBinding button;
  button.target = hero;
  button.component = "Grapplinghook";
  button.handler = "GivePer";
  EXPECT_TRUE(button.Invoke());
  EXPECT_TRUE(Grapplinghook::perm);
  (void)key;
}

TEST_F(GrapplinghookTest, BadKeyNameIsReportedWithObjectAndField) {
  GameObject* other = scene->CreateGameObject("Sidekick");
  auto* key = other->AddComponent<game::GrappleKey>();
  key->key = "Grapple";
  eng::Log::Clear();
  Step();
  EXPECT_TRUE(eng::Log::Contains("GrappleKey on object 'Sidekick', field 'key': unknown key name 'Grapple'"));
}

TEST_F(GrapplinghookTest, HeroWithoutItsPartsIsToldOnceAndSwitchedOff) {
  GameObject* bare = scene->CreateGameObject("BareHero");
  eng::Log::Clear();
  auto* hook = bare->AddComponent<Grapplinghook>();
  EXPECT_FALSE(hook->enabled());
  EXPECT_TRUE(
      eng::Log::Contains("Grapplinghook on object 'BareHero': missing Hook (or a child named 'Hook'), "
                         "HookHolder (or a child named 'HookHolder')"));
  EXPECT_TRUE(eng::Log::Contains("a Rigidbody on the object; the grappling hook is switched off"));
  Step(3);
  EXPECT_EQ(eng::Log::Count("BareHero"), 1u);
}

// The flags are class-wide and outlive a scene; a level left with the hook out or a shot
// pending must not send the next level's hook out by itself or keep it from firing.
TEST_F(GrapplinghookTest, NewSceneStartsWithTheHookAtRestAndNoShotPending) {
  grapple->GivePer();
  Step();
  ASSERT_TRUE(Grapplinghook::Fired);
  grapple->GivePer();  // and a second press still pending as the level is left
  BuildRig();          // the level is loaded again
  EXPECT_FALSE(Grapplinghook::Fired);
  EXPECT_FALSE(Grapplinghook::perm);
  Vec3 rest = hook->transform().position();
  Step(10);
  ExpectNear(hook->transform().position(), rest);

  grapple->GivePer();
  Step();
  EXPECT_TRUE(Grapplinghook::Fired) << "the new level's hook fires";
}

// However a pull ends, the hero is left free: never inside a wall, the hook home, gravity on;
// at a roof edge he stands on the roof, in the open air he drops.
struct PullEnd {
  const char* name;
  void (*build)(testsupport::GrappleRigTest& t);
  Vec3 hookAt;
  bool onTheRoof;  // expected: he ends standing on the top of the object named "Building"
};

class GrapplePullEndTest : public GrapplinghookTest, public ::testing::WithParamInterface<PullEnd> {
 public:
  using GrappleRigTest::Box;
};

TEST_P(GrapplePullEndTest, TheHeroIsLeftFree) {
  const PullEnd& c = GetParam();
  c.build(*this);
  AttachAt(Post(c.hookAt), c.hookAt);
  grapple->GivePer();
  // Every step of the way, the chest's move passes through nothing solid.
  auto chest = [&] { return hero->transform().position() + Vec3{0, 1, 0}; };
  auto stepClear = [&] {
    Vec3 from = chest();
    Step();
    Vec3 to = chest();
    eng::RaycastHit through;
    float moved = Distance(from, to);
    EXPECT_FALSE(moved > 1e-4f && eng::Physics::RaycastPast(hero, from, (to - from) / moved, through, moved))
        << "the pull dragged him through " << through.collider->gameObject().name;
  };
  stepClear();
  ASSERT_TRUE(Grapplinghook::Fired);
  for (int i = 0; i < 240 && Grapplinghook::Fired; ++i) stepClear();
  EXPECT_FALSE(Grapplinghook::Fired) << "the pull ended";
  Step();
  EXPECT_TRUE(body->useGravity);
  EXPECT_FALSE(eng::Physics::CapsuleBlocked(hero, hero->transform().position() + Vec3{0, 0.05f, 0}, 0.28f, 1.7f))
      << "inside something at " << hero->transform().position().x << ", " << hero->transform().position().y << ", "
      << hero->transform().position().z;
  if (c.onTheRoof) {
    EXPECT_NEAR(hero->transform().position().y, 6.05f, 0.1f) << "standing on the roof";
    eng::RaycastHit under;
    ASSERT_TRUE(eng::Physics::RaycastPast(hero, chest(), {0, -1, 0}, under, 1.5f));
    EXPECT_EQ(under.collider->gameObject().name, "Building");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GrapplePullEndTest,
    ::testing::Values(
        // The rope runs past a wall standing beside the way (the probe looks ahead, not at it).
        PullEnd{"across_a_wall", [](testsupport::GrappleRigTest& t) {
                  static_cast<GrapplePullEndTest&>(t).Box("Wall", "", {3, 2, 3}, {0.4f, 4, 16});
                }, {6, 3, 6}, false},
        // Up to a roof edge: the hook point just off the building's face below its top.
        PullEnd{"roof_edge", [](testsupport::GrappleRigTest& t) {
                  static_cast<GrapplePullEndTest&>(t).Box("Building", "", {0, 3, 8}, {6, 6, 6});
                }, {0, 5.3f, 4.4f}, true},
        // Over the wall he stands beside: the hook point in the roof edge's band above the roof,
        // inside the wall's line; he slides up the face rather than stopping at it.
        PullEnd{"over_the_wall_beside_him", [](testsupport::GrappleRigTest& t) {
                  static_cast<GrapplePullEndTest&>(t).Box("Building", "", {3.35f, 3, 0}, {6, 6, 6});
                }, {1.0f, 7.0f, 0}, true},
        PullEnd{"open_air", [](testsupport::GrappleRigTest&) {}, {0, 8, 10}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
