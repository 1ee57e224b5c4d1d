// Rigid bodies, colliders, queries and contact callbacks through the engine's frame loop.
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Writes every contact callback it receives as "<callback>:<other object>".
class ContactLog : public Component {
 public:
  // Several logs may share one vector, which shows the order of their callbacks against each
  // other. While it is null, trigger callbacks leave no trace.
  std::vector<std::string>* out = nullptr;
  // Filled whether or not out is set, so a test can read velocities and normals here without
  // naming a vector.
  std::vector<Collision> collisions;
  void Note(const char* what, Collider& other) {
    if (out) out->push_back(std::string(what) + ":" + other.gameObject().name);
  }
  void OnTriggerEnter(Collider& o) override { Note("enter", o); }
  void OnTriggerStay(Collider& o) override { Note("stay", o); }
  void OnTriggerExit(Collider& o) override { Note("exit", o); }
  // Keeps a copy of the collision because the tests read its fields after the steps have finished.
  // The string goes to out only when a vector was given.
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c);
    if (out) out->push_back("collision:" + c.gameObject->name);
  }
};

// Each test gets a fresh scene from SetUp and builds its objects in it with Box and Ground. Time
// moves on only when the test calls Physics or Step, so fields can be written and queries made
// between frames.
class PhysicsTest : public testsupport::EngineTest {
 protected:
  // The base class is set up first because NewScene needs its engine. Settings such as
  // queriesHitTriggers are static and would carry over from one test to the next, so they are
  // reset here and again in TearDown.
  void SetUp() override {
    EngineTest::SetUp();
    Physics::ResetSettings();
    scene = &NewScene();
  }
  void TearDown() override {
    Physics::ResetSettings();
    EngineTest::TearDown();
  }
  // The position is the box's centre and size is its full extent, so a box at z = 20 with depth 1
  // has its near face at 19.5. No Rigidbody is added: the object stays static until a test gives
  // it one.
  GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, int layer = 0, bool trigger = false) {
    GameObject* g = scene->CreateGameObject(name);
    g->SetLayer(layer);
    g->transform().SetPosition(pos);
    auto* b = g->AddComponent<BoxCollider>();
    b->size = size;
    b->SetTrigger(trigger);
    return g;
  }
  // The centre lies half the height below zero, which puts the top face at y = 0. A box one unit
  // high therefore rests with its centre at y = 0.5, the value many tests expect.
  GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }
  // Fifty steps make one simulated second. The method shares its name with the Physics class, yet
  // Physics::Raycast still compiles inside tests, since a name before :: is looked up among types
  // and namespaces and skips functions.
  void Physics(int steps) { Step(steps, 0.02f); }  // one fixed step a frame

  // Box creates objects in whatever scene this points to, so a test that makes another scene must
  // reassign it first.
  Scene* scene = nullptr;
};

// No frame is run before the rays, so this also checks that colliders can be queried as soon as
// they are created.
TEST_F(PhysicsTest, RaycastHonoursLayerMaskAndTriggerHandling) {
  // Along +z from the origin: a trigger at 5, a box on the ignore-ray-cast layer at 10,
  // a box on layer 8 at 15, a default-layer wall at 20.
  Box("Trigger", {0, 0, 5}, {2, 2, 1}, 0, true);
  Box("IgnoreRaycast", {0, 0, 10}, {2, 2, 1}, kIgnoreRaycastLayer);
  Box("Layer8", {0, 0, 15}, {2, 2, 1}, 8);
  Box("Wall", {0, 0, 20}, {2, 2, 1});

  struct Case {
    uint32_t mask;
    // Ignore and Collide override the global switch; UseGlobal defers to it. The rows pair each
    // override with the opposite global value to prove this.
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    float maxDistance;
    const char* expected;  // nullptr: no hit
  };
  // Every box lies on the same ray, so the name that comes back shows exactly what was skipped.
  // With the default mask and triggers ignored, the ray passes the trigger at 5 and the box at 10
  // and stops at "Layer8"; with kAllLayers it stops at 10.
  const Case cases[] = {
      {kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, 100, "Trigger"},
      {kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, 100, "Layer8"},
      {kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, 100, "Layer8"},
      {kDefaultRaycastLayers, QueryTriggerInteraction::Collide, false, 100, "Trigger"},
      {kAllLayers, QueryTriggerInteraction::Ignore, true, 100, "IgnoreRaycast"},
      {1u << 0, QueryTriggerInteraction::Ignore, true, 100, "Wall"},
      {1u << 8, QueryTriggerInteraction::Ignore, true, 100, "Layer8"},
      {1u << 0, QueryTriggerInteraction::Ignore, true, 19, nullptr},  // the wall face is at 19.5
      {0, QueryTriggerInteraction::Collide, true, 100, nullptr},
  };
  for (const Case& c : cases) {
    Physics::queriesHitTriggers = c.globalHitsTriggers;
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
    // The trace lasts until the end of the loop body and tags the failures below it with the row
    // they came from.
    SCOPED_TRACE(std::string("expected ") + (c.expected ? c.expected : "no hit") + " mask " + std::to_string(c.mask));
    // A mismatch ends the test here, so the lines below read hit.collider only after a real hit.
    ASSERT_EQ(got, c.expected != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    // Boxes are one unit deep, so the near face is 0.5 before the centre: for "Layer8" at 15 the
    // distance is 14.5.
    EXPECT_NEAR(hit.distance, hit.collider->transform().position().z - 0.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, hit.distance, 1e-3f);
    // The normal points back towards the ray's origin, against the +z direction.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  }
}

TEST_F(PhysicsTest, RaycastPastGoesThroughTheCollidersOfOneObjectTree) {
  // Along +z from the origin: a body at 3 with an arm below it at 7, a trigger at 10, a wall at 15.
  GameObject* body = Box("Body", {0, 0, 3}, {2, 2, 1});
  GameObject* arm = Box("Arm", {0, 0, 7}, {2, 2, 1});
  // Parenting keeps the world position: the arm stays at z = 7 instead of being shifted by the
  // body's 3.
  arm->transform().SetParent(&body->transform());
  Box("Trigger", {0, 0, 10}, {2, 2, 1}, 0, true);
  Box("Wall", {0, 0, 15}, {2, 2, 1});

  struct Case {
    // The object whose own colliders and those of its descendants the ray passes through. Null
    // skips nothing, which makes the call an ordinary ray cast.
    GameObject* self;
    QueryTriggerInteraction triggers;
    float maxDistance;
    Vec3 direction;
    const char* expected;  // nullptr: no hit
  };
  // The row with direction {0, 0, 5} must still report 14.5 to the wall: distances are in world
  // units, not in multiples of the direction's length.
  const Case cases[] = {
      {nullptr, QueryTriggerInteraction::Ignore, 100, {0, 0, 1}, "Body"},
      {body, QueryTriggerInteraction::Ignore, 100, {0, 0, 1}, "Wall"},  // the arm is the body's too
      {arm, QueryTriggerInteraction::Ignore, 100, {0, 0, 1}, "Body"},   // the parent is not the arm's
      {body, QueryTriggerInteraction::Collide, 100, {0, 0, 1}, "Trigger"},
      {body, QueryTriggerInteraction::Ignore, 14, {0, 0, 1}, nullptr},  // the wall face is at 14.5
      {body, QueryTriggerInteraction::Ignore, 100, {0, 0, 5}, "Wall"},  // any length of direction
      {body, QueryTriggerInteraction::Ignore, 100, {0, 0, -1}, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool got =
        Physics::RaycastPast(c.self, {0, 0, 0}, c.direction, hit, c.maxDistance, kDefaultRaycastLayers, c.triggers);
    SCOPED_TRACE(std::string("past ") + (c.self ? c.self->name : "nothing") + ", expected " +
                 (c.expected ? c.expected : "no hit"));
    ASSERT_EQ(got, c.expected != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    EXPECT_NEAR(hit.distance, hit.collider->transform().position().z - 0.5f, 1e-3f);  // from the origin
    EXPECT_NEAR(hit.point.z, hit.distance, 1e-3f);
  }
  // Membership runs upwards from the collider: it is part of its own object and of that object's
  // ancestors, but not of a child, and null contains nothing.
  EXPECT_TRUE(arm->GetComponent<BoxCollider>()->IsPartOf(body));
  EXPECT_TRUE(arm->GetComponent<BoxCollider>()->IsPartOf(arm));
  EXPECT_FALSE(body->GetComponent<BoxCollider>()->IsPartOf(arm));
  EXPECT_FALSE(body->GetComponent<BoxCollider>()->IsPartOf(nullptr));
}

TEST_F(PhysicsTest, RaycastFindsTheChildColliderOfABodyAndMovedStaticColliders) {
  GameObject* car = scene->CreateGameObject("Car");
  // Kinematic, so gravity does not pull the car down during the step further on.
  car->AddComponent<Rigidbody>()->isKinematic = true;
  car->AddComponent<BoxCollider>()->size = {2, 1, 4};
  // The roof's top is at 1.5 + 0.5 = 2, above the car's own box, which ends at 0.5. A ray from
  // above must meet the child first.
  GameObject* roof = Box("Roof", {0, 1.5f, 0}, {2, 1, 2});
  roof->transform().SetParent(&car->transform());
  GameObject* post = Box("Post", {10, 0, 0}, {1, 1, 1});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Roof");
  // The roof has no Rigidbody of its own; the hit reports the one on its parent.
  EXPECT_EQ(hit.rigidbody(), car->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);

  // The post has no body to carry the move, so the step has to pick up the new transform. The old
  // place must then be empty and the new one occupied; both rays reach from y = 10 down to -10.
  post->transform().SetPosition({20, 0, 0});
  Physics(1);
  EXPECT_FALSE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, 20));
  ASSERT_TRUE(Physics::Raycast({20, 10, 0}, {0, -1, 0}, hit, 20));
  EXPECT_EQ(hit.collider->gameObject().name, "Post");
}

TEST_F(PhysicsTest, OverlapSphereReturnsEachColliderInRangeOnce) {
  Box("Near", {2, 0, 0}, {1, 1, 1});
  Box("Far", {10, 0, 0}, {1, 1, 1});
  Box("Hidden", {0, 0, 2}, {1, 1, 1}, kIgnoreRaycastLayer);
  Box("Zone", {0, 0, -2}, {1, 1, 1}, 0, true);
  GameObject* car = Box("Car", {-2, 0, 0}, {1, 1, 1});
  car->AddComponent<Rigidbody>()->useGravity = false;
  // Bumper and Car belong to one body but are separate colliders, so both names must appear, once
  // each.
  Box("Bumper", {-2.5f, 0, 0}, {0.5f, 0.5f, 0.5f})->transform().SetParent(&car->transform());

  // Sorts the names so that the comparisons do not depend on the order in which the query finds
  // colliders.
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name);
    std::sort(out.begin(), out.end());
    return out;
  };
  using V = std::vector<std::string>;
  // The default arguments leave out "Hidden" by its layer and include the trigger "Zone". The next
  // call reverses both choices.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3)), (V{"Bumper", "Car", "Near", "Zone"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3, kAllLayers, QueryTriggerInteraction::Ignore)),
            (V{"Bumper", "Car", "Hidden", "Near"}));
  // The nearest faces are 1.5 from the origin, beyond a radius of 1.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1)), V{});
  EXPECT_EQ(names(Physics::OverlapSphere({10, 0, 0}, 0.6f, 1u << 0)), V{"Far"});
  // A sphere that passes a post's top corner 0.4 apart does not touch it.
  GameObject* post = Box("Post", {20, 0, 0}, {1, 2, 1});
  // Scaling changes the box after it was built, and no step follows: the queries below must
  // already use the scaled shape, whose top is at y = 1.5 and whose side is at x = 20.25.
  post->transform().SetLocalScale({0.5f, 1.5f, 0.5f});  // a box 0.5 x 3 x 0.5
  // The corner is 1.2 away in x and 1.5 in y, about 1.92 in all. A radius of 1.5 misses although
  // the bounding boxes meet, so a test on bounds alone would fail here; a radius of 2 reaches it.
  EXPECT_EQ(names(Physics::OverlapSphere({21.45f, 3.0f, 0}, 1.5f)), V{});
  EXPECT_EQ(names(Physics::OverlapSphere({21.45f, 3.0f, 0}, 2.0f)), V{"Post"});
}

// The filtered queries see exactly the colliders a full overlap would, among those they take:
// members of a still patch, children of a body and colliders of their own alike.
TEST_F(PhysicsTest, FilteredQueriesFindWhatTheyAcceptAndNothingElse) {
  for (int i = 0; i < 6; ++i) Box("Wall", {4.0f * i, 0.5f, 3}, {3, 1, 1})->SetStatic(true);  // one patch
  GameObject* parked = Box("Parked", {8, 0.5f, 6}, {2, 1, 4});
  parked->tag = "Vehicle";
  parked->SetStatic(true);
  GameObject* car = Box("Car", {0, 0.5f, 8}, {2, 1, 4});
  car->AddComponent<Rigidbody>()->useGravity = false;
  GameObject* bumper = Box("Bumper", {0, 0.5f, 10.2f}, {2, 0.5f, 0.4f});
  bumper->transform().SetParent(&car->transform());
  bumper->tag = "Vehicle";
  GameObject* zone = Box("Zone", {16, 0.5f, 8}, {1, 1, 1}, 0, true);
  zone->tag = "Vehicle";
  Physics(1);
  auto vehicle = [](const Collider& c) { return c.gameObject().CompareTag("Vehicle"); };
  struct Case {
    Vec3 center;
    float radius;
    bool hit;
    const char* why;
  };
  for (const Case& c : std::initializer_list<Case>{{{8, 0.5f, 9}, 1.5f, true, "a patch member's face 1 away"},
                                                   {{8, 0.5f, 9}, 0.9f, false, "short of the patch member"},
                                                   {{0, 0.5f, 12}, 1.7f, true, "a body's tagged child"},
                                                   {{0, 0.5f, 5}, 1.4f, false, "the untagged body, not its child"},
                                                   {{16, 0.5f, 10}, 1.6f, true, "a trigger on its own"},
                                                   {{4, 0.5f, 3}, 1.0f, false, "inside an untagged wall"}}) {
    EXPECT_EQ(Physics::CheckSphere(c.center, c.radius, vehicle), c.hit) << c.why;
    bool full = false;
    for (Collider* o : Physics::OverlapSphere(c.center, c.radius)) full = full || vehicle(*o);
    EXPECT_EQ(full, c.hit) << c.why << ": the full overlap agrees";
  }
  // Boxes only: the first wall of the patch and the car touch the box around (0, 0.5, 5); the parked car
  // and the zone are not.
  std::vector<std::string> near;
  for (Collider* c : Physics::CollidersInBox(Bounds::FromCenterSize({0, 0.5f, 5}, {3, 1, 4}), {}))
    near.push_back(c->gameObject().name);
  EXPECT_EQ(near, (std::vector<std::string>{"Wall", "Car"}));
  std::vector<std::string> tagged;
  for (Collider* c : Physics::CollidersInBox(Bounds::FromCenterSize({8, 0.5f, 8}, {20, 2, 8}), vehicle))
    tagged.push_back(c->gameObject().name);
  EXPECT_EQ(tagged, (std::vector<std::string>{"Parked", "Bumper", "Zone"}));
}

// A trigger pair whose trigger turns solid while they touch leaves as a trigger pair and enters
// as a solid one at the same step.
TEST_F(PhysicsTest, APairThatChangesKindLeavesAsOneAndEntersAsTheOther) {
  std::vector<std::string> events;
  GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<ContactLog>()->out = &events;
  crate->AddComponent<Rigidbody>()->useGravity = false;
  GameObject* zone = Box("Zone", {0.8f, 0.5f, 0}, {1, 1, 1}, 0, true);
  Physics(3);
  EXPECT_EQ(events, (std::vector<std::string>{"enter:Zone", "stay:Zone", "stay:Zone"}));
  events.clear();
  zone->GetComponent<BoxCollider>()->isTrigger = false;
  Physics(1);
  EXPECT_EQ(events, (std::vector<std::string>{"exit:Zone", "collision:Zone"}));
}

TEST_F(PhysicsTest, FallingBodyLandsAndBothSidesHearTheCollisionWithItsVelocity) {
  GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  GameObject* crate = Box("Crate", {0, 5.5f, 0}, {1, 1, 1});
  auto* rb = crate->AddComponent<Rigidbody>();
  auto* crateLog = crate->AddComponent<ContactLog>();

  // Three seconds, of which the fall takes about one; the rest lets the crate settle so that
  // resting contact would show up as repeated enters.
  Physics(150);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(rb->velocity().Length(), 0.0f, 0.05f);
  ASSERT_EQ(crateLog->collisions.size(), 1u);  // enter only once while resting
  ASSERT_EQ(groundLog->collisions.size(), 1u);

  // Falling 5 units: about sqrt(2 * 9.81 * 5) = 9.9 m/s at impact.
  const Collision& c = crateLog->collisions[0];
  EXPECT_EQ(c.gameObject, ground);
  // The ground has no Rigidbody, so the crate's side gets null; code that handles collisions must
  // allow for that.
  EXPECT_EQ(c.rigidbody, nullptr);
  // The velocity is the listener's own relative to the other object: the crate hears about -9.9,
  // and the ground, seeing the same impact from its side, about +9.9.
  EXPECT_NEAR(c.relativeVelocity.y, -9.9f, 0.4f);
  EXPECT_EQ(&c.root(), &ground->transform());
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);  // from the ground towards the crate
  EXPECT_NEAR(groundLog->collisions[0].relativeVelocity.y, 9.9f, 0.4f);
  EXPECT_EQ(groundLog->collisions[0].rigidbody, rb);
}

// A body that a step would carry past the world limit stays where it was, made kinematic, and
// the log says so once however many steps follow.
TEST_F(PhysicsTest, ABodyThrownPastTheWorldLimitIsStoppedWithOneLogLine) {
  GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
  auto* rb = crate->AddComponent<Rigidbody>();
  Physics(1);
  rb->SetVelocity({3e8f, 0, 0});
  Physics(10);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_TRUE(eng::InsideWorldLimit(crate->transform().position()));
  EXPECT_LT(crate->transform().position().x, 1.0f);
  EXPECT_EQ(eng::Log::Count("was thrown beyond the world limit"), 1u);
}

TEST_F(PhysicsTest, TriggerEnterStayExitInOrderOnBothSides) {
  std::vector<std::string> zoneEvents, probeEvents;
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  zone->AddComponent<ContactLog>()->out = &zoneEvents;
  GameObject* probe = Box("Probe", {-5, 0, 0}, {0.5f, 0.5f, 0.5f});
  // The body makes the probe a moving object for the world, and being kinematic it goes exactly
  // where its transform is put.
  probe->AddComponent<Rigidbody>()->isKinematic = true;
  probe->AddComponent<ContactLog>()->out = &probeEvents;

  // One unit a step along +x: inside the zone for x in [-1.25, 1.25], i.e. at x = -1, 0, 1.
  for (int i = 0; i < 10; ++i) {
    // x runs from -5 to 4. The probe enters at -1, stays at 0 and 1, and exits at 2. The step that
    // reports the enter reports no stay, hence two stays for three steps inside.
    probe->transform().SetPosition({-5.0f + i, 0, 0});
    Physics(1);
  }
  EXPECT_EQ(zoneEvents, (std::vector<std::string>{"enter:Probe", "stay:Probe", "stay:Probe", "exit:Probe"}));
  EXPECT_EQ(probeEvents, (std::vector<std::string>{"enter:Zone", "stay:Zone", "stay:Zone", "exit:Zone"}));
}

// A kinematic body that holds still (a sleeping car) leaves the per-step pair work, yet every
// trigger it rests in still hears it stay each step and hears it leave when it moves on.
TEST_F(PhysicsTest, AKinematicBodyRestingInATriggerStaysUntilItMovesOut) {
  for (bool cityTrigger : {false, true}) {  // a trigger of its own, or one merged into a static patch
    SCOPED_TRACE(cityTrigger ? "static-marked trigger" : "trigger");
    scene = &NewScene();
    std::vector<std::string> zoneEvents, carEvents;
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 2, 4}, 0, true);
    zone->SetStatic(cityTrigger);
    zone->AddComponent<ContactLog>()->out = &zoneEvents;
    GameObject* car = Box("Car", {-6, 0, 0}, {1, 1, 2});
    auto* body = car->AddComponent<Rigidbody>();
    body->isKinematic = true;
    car->AddComponent<ContactLog>()->out = &carEvents;
    Physics(1);
    car->transform().SetPosition({0, 0, 0});
    Physics(6);
    EXPECT_TRUE(body->Resting());
    car->transform().SetPosition({6, 0, 0});
    Physics(1);
    EXPECT_FALSE(body->Resting());
    std::vector<std::string> want{"enter:Car"};
    for (int i = 0; i < 5; ++i) want.push_back("stay:Car");
    want.push_back("exit:Car");
    EXPECT_EQ(zoneEvents, want);
    EXPECT_EQ(carEvents.size(), want.size());
  }
}

// A car asleep in a trigger is a pair whose two sides hold still: the pass keeps its contacts
// without looking again. What changes about the pair while neither side moves still tells.
TEST_F(PhysicsTest, APairHoldingStillHearsWhatChangesAboutItWithoutMoving) {
  struct Case {
    const char* what;
    std::function<void(GameObject& zone, GameObject& car)> change;
    std::vector<std::string> after;  // the zone's events in the two steps after the change
  };
  const Case cases[] = {
      {"nothing", [](GameObject&, GameObject&) {}, {"stay:Car", "stay:Car"}},
      // A kinematic car and a static wall do not collide: the trigger pair only ends.
      {"the trigger turns solid",
       [](GameObject& zone, GameObject&) { zone.GetComponent<BoxCollider>()->isTrigger = false; },
       {"exit:Car"}},
      {"the car moves to a layer the zone ignores",
       [](GameObject&, GameObject& car) {
         Physics::IgnoreLayerCollision(0, 8);
         car.SetLayer(8);
       },
       {"exit:Car"}},
      {"the layers stop colliding",
       [](GameObject&, GameObject&) { Physics::IgnoreLayerCollision(0, 0); },
       {"exit:Car"}},
      // Switched off, it is no longer there: its stays end without an exit.
      {"the car's collider is switched off",
       [](GameObject&, GameObject& car) { car.GetComponent<BoxCollider>()->SetEnabled(false); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Physics::ResetSettings();
    scene = &NewScene();
    std::vector<std::string> events;
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 2, 4}, 0, true);
    zone->AddComponent<ContactLog>()->out = &events;
    GameObject* car = Box("Car", {0, 0, 0}, {1, 1, 2});
    auto* body = car->AddComponent<Rigidbody>();
    body->isKinematic = true;
    Physics(6);
    ASSERT_TRUE(body->Resting());
    events.clear();
    c.change(*zone, *car);
    Physics(2);
    EXPECT_EQ(events, c.after);
  }
}

TEST_F(PhysicsTest, DestroyingOrDisablingAColliderInATriggerEndsItsStays) {
  std::vector<std::string> events;
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
  zone->AddComponent<ContactLog>()->out = &events;
  GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
  a->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* b = Box("B", {1, 0, 0}, {1, 1, 1});
  b->AddComponent<Rigidbody>()->isKinematic = true;

  Physics(2);
  // First step: both enters. Second step: both stays.
  EXPECT_EQ(events, (std::vector<std::string>{"enter:A", "enter:B", "stay:A", "stay:B"}));
  events.clear();
  // Neither way of leaving sends an exit. The empty list after three steps shows that stays stop
  // and that no exit stands in for them.
  eng::DestroyImmediate(a);
  b->GetComponent<BoxCollider>()->SetEnabled(false);
  Physics(3);
  EXPECT_TRUE(events.empty());
  // Disabling made the world forget the contact, so the collider returns with an enter, not a
  // stay, although it has not moved.
  b->GetComponent<BoxCollider>()->SetEnabled(true);
  Physics(1);
  EXPECT_EQ(events, std::vector<std::string>{"enter:B"});

  // A pickup that removes itself from inside its own enter callback: nothing about it follows.
  struct SelfDestroying : Component {
    // The component is destroyed along with its object during this call, so nothing may use it
    // afterwards, and the world has to finish delivering the contact without it.
    void OnTriggerEnter(Collider&) override { eng::DestroyImmediate(&gameObject()); }
  };
  GameObject* pickup = Box("Pickup", {5, 0, 0}, {1, 1, 1}, 0, true);
  pickup->AddComponent<SelfDestroying>();
  std::vector<std::string> walkerEvents;
  b->AddComponent<ContactLog>()->out = &walkerEvents;
  // Takes B out of the zone, which ends at x = 2, and puts it onto the pickup.
  b->transform().SetPosition({5, 0, 0});
  Physics(3);
  // The walker still hears its one enter, even though the same contact destroys the pickup. Stay
  // and exit must not follow for an object that is gone.
  EXPECT_EQ(std::count(walkerEvents.begin(), walkerEvents.end(), "enter:Pickup"), 1);
  EXPECT_EQ(std::count(walkerEvents.begin(), walkerEvents.end(), "stay:Pickup"), 0);
  EXPECT_EQ(std::count(walkerEvents.begin(), walkerEvents.end(), "exit:Pickup"), 0);
  EXPECT_EQ(scene->Find("Pickup"), nullptr);
}

TEST_F(PhysicsTest, DisabledComponentsAndInactiveObjectsHearNothing) {
  std::vector<std::string> events;
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
  auto* log = zone->AddComponent<ContactLog>();
  log->out = &events;
  // Disables just the listener; the zone's collider still takes part in the simulation.
  log->SetEnabled(false);
  GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
  a->AddComponent<Rigidbody>()->isKinematic = true;
  Physics(2);
  EXPECT_TRUE(events.empty());
  log->SetEnabled(true);
  Physics(1);
  // The contact began and was tracked while the log was disabled. Enabling it therefore joins a
  // contact in progress: the first event is a stay, and the missed enter is not replayed.
  EXPECT_EQ(events, std::vector<std::string>{"stay:A"});
  events.clear();
  a->SetActive(false);  // its collider leaves the world: no more stays
  Physics(2);
  EXPECT_TRUE(events.empty());
}

TEST_F(PhysicsTest, ContactCallbacksComeAfterTheStepAndErrorsDoNotStopOthers) {
  // A callback that throws is logged; the next component still hears the contact.
  struct Thrower : Component {
    // Added to the zone before the log, and throws on the same contact that the log has to hear.
    void OnTriggerEnter(Collider&) override { throw MissingReferenceError("nothing there"); }
  };
  struct Mover : Component {
    std::vector<std::string>* out = nullptr;
    // Writes to the same vector as the ContactLog, so the list shows where the fixed update falls
    // relative to the contact callbacks.
    void FixedUpdate() override { out->push_back("fixed"); }
  };
  std::vector<std::string> events;
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  zone->AddComponent<Thrower>();
  zone->AddComponent<ContactLog>()->out = &events;
  zone->AddComponent<Mover>()->out = &events;
  GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
  a->AddComponent<Rigidbody>()->isKinematic = true;
  Physics(2);
  // In each frame "fixed" comes first and the contact after it. The "enter:A" entry also proves
  // that the exception thrown by the other component did not cut delivery short.
  EXPECT_EQ(events, (std::vector<std::string>{"fixed", "enter:A", "fixed", "stay:A"}));
  EXPECT_TRUE(Log::Contains("error in OnTriggerEnter"));
  EXPECT_TRUE(Log::Contains("nothing there"));
}

TEST_F(PhysicsTest, RigidBodiesAddedAndRemovedAtRunTime) {
  Ground();
  GameObject* prop = Box("Prop", {0, 3, 0}, {1, 1, 1});
  Physics(20);
  EXPECT_FLOAT_EQ(prop->transform().position().y, 3.0f);  // static: it hangs in the air

  auto* rb = prop->AddComponent<Rigidbody>();
  // The collider knows its new body at once, with no step in between.
  EXPECT_EQ(prop->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  Physics(100);
  EXPECT_NEAR(prop->transform().position().y, 0.5f, 0.05f);

  prop->transform().SetPosition({5, 3, 0});
  eng::Destroy(rb);  // at the end of this frame: it still falls during this frame's step
  Physics(1);
  EXPECT_EQ(prop->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  // Read after the frame in which the body was destroyed, because that frame still moved the prop.
  // From here on the position must not change at all.
  Vec3 left = prop->transform().position();
  Physics(30);
  EXPECT_EQ(prop->transform().position(), left);  // static again
  RaycastHit hit;
  // The ground lies under this ray as well, so getting "Prop" shows that its collider is still in
  // the world after losing its body.
  ASSERT_TRUE(Physics::Raycast({left.x, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Prop");

  // A body without colliders still falls; colliders added later join it.
  GameObject* wheel = scene->CreateGameObject("Wheel");
  wheel->transform().SetPosition({-5, 5, 0});
  wheel->AddComponent<Rigidbody>();
  Physics(10);
  EXPECT_LT(wheel->transform().position().y, 5.0f);
  // The wheel is already falling when it gets its shape. The collider must join the moving body,
  // which then rests one radius above the ground.
  wheel->AddComponent<SphereCollider>()->radius = 0.5f;
  Physics(150);
  EXPECT_NEAR(wheel->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
  Ground();
  GameObject* pusher = Box("Pusher", {-3, 1, 0}, {1, 2, 4});
  auto* rb = pusher->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  Physics(20);
  EXPECT_FLOAT_EQ(pusher->transform().position().y, 1.0f);  // no gravity on a kinematic body

  for (int i = 0; i < 50; ++i) {  // 5 m/s along +x for one second
    // The pusher's face starts at x = -2.5, and the crate's near side is at -0.5. Fifty moves of
    // 0.1 bring the face to 2.5, so the crate has to be carried past x = 2.
    pusher->transform().Translate({0.1f, 0, 0});
    Physics(1);
  }
  EXPECT_GT(crate->transform().position().x, 2.0f);  // pushed ahead of the pusher's face

  // The mode changes while the body is in use. Once dynamic, the pusher falls and rests at half
  // its height of 2, so at y = 1.
  rb->SetKinematic(false);
  pusher->transform().SetPosition({10, 5, 0});
  Physics(100);
  EXPECT_NEAR(pusher->transform().position().y, 1.0f, 0.05f);  // dynamic: fell onto the ground
  // Back in kinematic mode the body must hang at y = 5 and report exactly zero velocity, with
  // nothing left over from the fall or from the jump to the new place.
  rb->SetKinematic(true);
  pusher->transform().SetPosition({10, 5, 0});
  Physics(20);
  EXPECT_FLOAT_EQ(pusher->transform().position().y, 5.0f);
  EXPECT_EQ(rb->velocity(), Vec3::Zero());
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float mass;
    Vec3 push;
    float expectedVx;
  };
  // VelocityChange disregards mass: 3 stays 3 for a mass of 4. Impulse divides by it: 8 / 4 = 2.
  // The other two also scale with the step length, so their results hold only for steps of 0.02 s.
  const Case cases[] = {
      {ForceMode::VelocityChange, 4, {3, 0, 0}, 3.0f},
      {ForceMode::Impulse, 4, {8, 0, 0}, 2.0f},
      {ForceMode::Force, 2, {100, 0, 0}, 1.0f},         // 100 N * 0.02 s / 2 kg
      {ForceMode::Acceleration, 2, {100, 0, 0}, 2.0f},  // 100 m/s2 * 0.02 s
  };
  for (const Case& c : cases) {
    GameObject* g = Box("Body", {0, 10, 0}, {1, 1, 1});
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = c.mass;
    rb->useGravity = false;
    // Mass and gravity were written as plain fields, which take effect at the next step. This step
    // lets them in before the push is applied.
    Physics(1);
    rb->AddForce(c.push, c.mode);
    Physics(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-3f) << "mode " << static_cast<int>(c.mode);
    // Removed at once because the next row puts its body in the same place, where the two would
    // collide and spoil the velocity.
    eng::DestroyImmediate(g);
  }
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThroughEachOther) {
  GameObject* ground = Ground();
  ground->SetLayer(9);
  GameObject* ghost = Box("Ghost", {0, 2, 0}, {1, 1, 1}, 8);
  ghost->AddComponent<Rigidbody>();
  GameObject* solid = Box("Solid", {3, 2, 0}, {1, 1, 1}, 0);
  solid->AddComponent<Rigidbody>();
  // Set after the objects exist, so the rule must reach colliders already in the world. The pair
  // has no order: set as (8, 9), it reads back as (9, 8).
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  // In 1.2 s a free fall covers about 7 units, which takes the ghost well below the ground. The
  // solid box on layer 0 lands as usual and shows that the ground still works for others.
  Physics(60);
  EXPECT_LT(ghost->transform().position().y, -2.0f);
  EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, MaterialBouncinessAndRemoval) {
  GameObject* ground = Ground();
  ground->GetComponent<BoxCollider>()->SetMaterial({0.6f, 1.0f});
  GameObject* ball = scene->CreateGameObject("Ball");
  ball->transform().SetPosition({0, 5.5f, 0});
  auto* sphere = ball->AddComponent<SphereCollider>();
  sphere->SetMaterial({0.6f, 0.9f});
  ball->AddComponent<Rigidbody>();
  float highest = 0;
  bool landed = false;
  for (int i = 0; i < 150; ++i) {
    Physics(1);
    float y = ball->transform().position().y;
    // Peaks count only after the first touch; otherwise the starting height of 5.5 would pass for
    // a bounce.
    if (y < 0.6f) landed = true;
    if (landed) highest = std::max(highest, y);
  }
  EXPECT_GT(highest, 2.5f);  // bounced back up

  sphere->RemoveMaterial();
  ground->GetComponent<BoxCollider>()->RemoveMaterial();
  ball->transform().SetPosition({0, 5.5f, 0});
  // Moving the transform does not bring the ball to rest, so the velocity is cleared separately.
  // The second drop then starts like the first, and the materials are the only difference.
  ball->GetComponent<Rigidbody>()->SetVelocity(Vec3::Zero());
  highest = 0;
  landed = false;
  for (int i = 0; i < 150; ++i) {
    Physics(1);
    float y = ball->transform().position().y;
    if (y < 0.6f) landed = true;
    if (landed) highest = std::max(highest, y);
  }
  EXPECT_LT(highest, 0.7f);  // no bounce without materials
}

TEST_F(PhysicsTest, BoundsFollowScaleCentreAndBody) {
  GameObject* g = Box("Scaled", {1, 2, 3}, {1, 2, 1});
  g->transform().SetLocalScale({2, 2, 2});
  auto* box = g->GetComponent<BoxCollider>();
  // The centre is in local space and is scaled with the object: 1 * 2 added to y = 2 gives 4. The
  // height becomes 2 * 2 = 4, so the top is at y = 6.
  box->SetCenter({0, 1, 0});
  Bounds b = box->bounds();
  EXPECT_NEAR(b.center().y, 4.0f, 1e-3f);
  // The wide tolerance leaves room for a small margin around the shape. For the same reason the
  // points tested below lie at 5.9 and 6.2, clear of the edge at 6.
  EXPECT_NEAR(b.size().x, 2.0f, 0.1f);
  EXPECT_NEAR(b.size().y, 4.0f, 0.1f);
  EXPECT_TRUE(b.Contains({1, 5.9f, 3}));
  EXPECT_FALSE(b.Contains({1, 6.2f, 3}));
}

}  // namespace

namespace {

TEST_F(PhysicsTest, SceneDataBuildsBodiesAndCollidersAndNamesBadFields) {
  engine->LoadSceneFileNow(Content::PathOf("scenes/physics.json"));
  // Loading makes another scene active, so the objects are looked up there and not through the
  // fixture's scene pointer.
  Scene& yard = *engine->activeScene();
  GameObject* crate = yard.Find("Crate");
  ASSERT_TRUE(crate);
  auto* rb = crate->GetComponent<Rigidbody>();
  ASSERT_TRUE(rb);
  EXPECT_FLOAT_EQ(rb->mass, 20);
  EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  Step(120, 0.02f);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(yard.Find("Barrel")->transform().position().y, 3.0f);
  EXPECT_FLOAT_EQ(yard.Find("Ground")->GetComponent<BoxCollider>()->material->dynamicFriction, 0.9f);
  // The pickup sits on the ignore-ray-cast layer: overlaps with the default mask skip it.
  EXPECT_TRUE(Physics::OverlapSphere({-4, 0.5f, 0}, 0.1f).empty());
  EXPECT_EQ(Physics::OverlapSphere({-4, 0.5f, 0}, 0.1f, kAllLayers).size(), 1u);

  try {
    // The load must throw. The message has to name the file, the object and the offending field,
    // so that whoever edits the data can find the mistake.
    engine->LoadSceneFileNow(Content::PathOf("scenes/physics_bad_material.json"));
    FAIL() << "a bad material field loaded";
  } catch (const SceneDataError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("physics_bad_material.json"), std::string::npos) << what;
    EXPECT_NE(what.find("Ramp"), std::string::npos) << what;
    EXPECT_NE(what.find("friction"), std::string::npos) << what;
  }
}

TEST_F(PhysicsTest, FieldsWrittenDirectlyTakeEffectAtTheNextStep) {
  std::vector<std::string> events;
  Ground();
  GameObject* walker = Box("Walker", {0, 0.5f, 0}, {1, 1, 1});
  walker->AddComponent<ContactLog>()->out = &events;
  auto* rb = walker->AddComponent<Rigidbody>();
  rb->isKinematic = true;  // as game code writes it
  GameObject* zone = Box("Zone", {5, 0.5f, 0}, {1, 1, 1});
  Physics(10);
  EXPECT_FLOAT_EQ(walker->transform().position().y, 0.5f);

  zone->GetComponent<BoxCollider>()->isTrigger = true;
  // The zone now spans x from -1 to 11 and covers the walker at 0. The trigger flag and the size
  // must be taken up in the same step, or the solid box would give a collision instead of the
  // single enter.
  zone->GetComponent<BoxCollider>()->size = {12, 1, 1};  // now reaches the walker
  Physics(1);
  EXPECT_EQ(events, std::vector<std::string>{"enter:Zone"});

  rb->isKinematic = false;
  rb->useGravity = false;
  // Set before the step that reads the new isKinematic value, and it must survive the switch. At 1
  // m/s for one second the walker rises from 0.5 to about 1.5.
  rb->SetVelocity({0, 1, 0});
  Physics(50);
  EXPECT_GT(walker->transform().position().y, 1.4f);  // floats up: no gravity, dynamic
}

// A static-marked collider (the city's buildings) is settled: its fields are read again when it
// moves or loses the mark, as a knocked prop does, not on every step.
TEST_F(PhysicsTest, AStaticMarkedColliderTakesNewFieldsWhenItMovesOrLosesTheMark) {
  Ground();
  GameObject* wall = Box("Wall", {0, 0.5f, 5}, {1, 1, 1});
  wall->SetStatic(true);
  Physics(1);
  auto* box = wall->GetComponent<BoxCollider>();
  RaycastHit hit;
  // The wall covers x from -0.5 to 0.5, so a ray along +z at x = 3 passes it. With a width of 8
  // the wall reaches from -4 to 4 and blocks the ray.
  const Vec3 beside{3, 0.5f, 0};
  EXPECT_FALSE(eng::Physics::Raycast(beside, Vec3::Forward(), hit, 10.0f));

  box->size = {8, 1, 1};  // reaches across the ray once read
  // Losing the mark is what makes the step read the new size; the wall itself has not moved.
  wall->SetStatic(false);
  Physics(1);
  EXPECT_TRUE(eng::Physics::Raycast(beside, Vec3::Forward(), hit, 10.0f));

  wall->SetStatic(true);
  box->size = {1, 1, 1};
  // Here the move is the trigger: the wall is marked again, and the step must still pick up the
  // smaller size. It then covers x from 0 to 1, and the ray is free.
  wall->transform().SetPosition({0.5f, 0.5f, 5});
  Physics(1);
  EXPECT_FALSE(eng::Physics::Raycast(beside, Vec3::Forward(), hit, 10.0f));
}

// Static-marked solid colliders share one Bullet object per patch of ground: rays and contacts
// must still name the very collider they met, and a member that moves, changes layer or loses
// the mark must be seen where it is now.
TEST_F(PhysicsTest, MergedStaticCollidersAnswerAsThemselves) {
  std::vector<std::string> events;
  std::vector<GameObject*> posts;
  for (int i = 0; i < 4; ++i) {
    GameObject* post = Box("Post" + std::to_string(i), {i * 3.0f, 0.5f, 0}, {1, 1, 1});
    post->SetStatic(true);
    // The posts share one vector, so a single "collision:Crate" later means that one post heard
    // the landing and its neighbours in the group did not.
    post->AddComponent<ContactLog>()->out = &events;
    posts.push_back(post);
  }
  GameObject* crate = Box("Crate", {6, 3, 0}, {0.5f, 0.5f, 0.5f});
  crate->AddComponent<Rigidbody>();
  Physics(1);
  PhysicsWorld* world = scene->GetSystem<PhysicsWorld>();
  // The group count tells how many merged objects there are, while the collider count still sees
  // the members one by one: four posts and the crate.
  EXPECT_EQ(world->staticGroupCount(), 1u);
  EXPECT_EQ(world->colliderCount(), 5u);

  RaycastHit hit;
  ASSERT_TRUE(eng::Physics::Raycast({3, 5, 0}, -Vec3::Up(), hit, 10.0f));
  EXPECT_EQ(&hit.collider->gameObject(), posts[1]);
  EXPECT_EQ(eng::Physics::OverlapSphere({9, 0.5f, 0}, 0.2f).at(0)->gameObject().name, "Post3");

  Physics(100);  // the crate lands on post 2
  EXPECT_EQ(std::count(events.begin(), events.end(), "collision:Crate"), 1);
  // The post's top is at y = 1, and the crate is half a unit high, so it rests at 1.25.
  EXPECT_NEAR(crate->transform().position().y, 1.25f, 0.05f);

  // Post 1 moves away, post 2 leaves the default layer, post 0 loses the mark and grows.
  posts[1]->transform().SetPosition({3, 0.5f, 20});
  posts[2]->SetLayer(kIgnoreRaycastLayer);
  // Written while the post is still marked; taking the mark away on the next line gets it read.
  // Five units high around y = 0.5 puts the top at 3.
  posts[0]->GetComponent<BoxCollider>()->size = {1, 5, 1};
  posts[0]->SetStatic(false);
  Physics(1);
  // The group must not keep a leftover shape where post 1 used to stand.
  EXPECT_FALSE(eng::Physics::Raycast({3, 5, 0}, -Vec3::Up(), hit, 10.0f));
  ASSERT_TRUE(eng::Physics::Raycast({3, 5, 20}, -Vec3::Up(), hit, 10.0f));
  EXPECT_EQ(&hit.collider->gameObject(), posts[1]);
  ASSERT_TRUE(eng::Physics::Raycast({6, 5, 0}, -Vec3::Up(), hit, 10.0f));
  EXPECT_EQ(&hit.collider->gameObject(), crate) << "the post under the crate is off the ray's layers";
  ASSERT_TRUE(eng::Physics::Raycast({0, 5, 0}, -Vec3::Up(), hit, 10.0f));
  EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f) << "the post that lost the mark was built again from its fields";

  // Removing a member has to take its shape out of the shared object as well as lower the collider
  // count.
  scene->DestroyImmediate(*posts[3]);
  Physics(1);
  EXPECT_TRUE(eng::Physics::OverlapSphere({9, 0.5f, 0}, 0.2f).empty());
  EXPECT_EQ(world->colliderCount(), 4u);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, ChildCollidersReportToTheirObjectAndTheBodysObject) {
  std::vector<std::string> carEvents, bumperEvents;
  Ground();
  GameObject* car = scene->CreateGameObject("Car");
  car->transform().SetPosition({0, 3, 0});
  car->AddComponent<ContactLog>()->out = &carEvents;
  GameObject* bumper = Box("Bumper", {0, 3, 0}, {2, 1, 4});
  bumper->transform().SetParent(&car->transform());
  bumper->AddComponent<ContactLog>()->out = &bumperEvents;
  // The driver's trigger rides on the car and finds a door-handle trigger standing by the road.
  GameObject* seat = Box("Seat", {2, 3.5f, 0}, {0.5f, 0.5f, 0.5f}, 0, true);
  seat->transform().SetParent(&car->transform());
  Box("Handle", {2, 1, 0}, {0.5f, 0.5f, 0.5f}, 0, true);
  // Added last on purpose for the test: the colliders already on the children must join this body,
  // since the car has none itself.
  car->AddComponent<Rigidbody>();

  Physics(100);
  EXPECT_NEAR(car->transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(bumperEvents.front(), "collision:Ground");
  // The bumper's contact is reported on the bumper and again on the car that holds the body, once
  // for each.
  EXPECT_EQ(std::count(carEvents.begin(), carEvents.end(), "collision:Ground"), 1);
  // Both sides are triggers, so this also shows that two triggers notice each other when one rides
  // on a body.
  EXPECT_EQ(std::count(carEvents.begin(), carEvents.end(), "enter:Handle"), 1);  // via the seat
  EXPECT_EQ(seat->GetComponent<BoxCollider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
}

}  // namespace

namespace {

TEST_F(PhysicsTest, TriggersMovedByCodeFindStaticCollidersStillOnesDoNot) {
  // With the static mark, the wall, the pickup and the hook start in the world's still patches.
  for (bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "static-marked" : "unmarked");
    // Each pass needs an empty scene, and Box builds in the one this pointer names.
    scene = &NewScene();
    std::vector<std::string> hookEvents, pickupEvents;
    Ground()->SetStatic(marked);
    Box("Wall", {0, 2, 10}, {4, 4, 1})->SetStatic(marked);
    GameObject* pickup = Box("Pickup", {5, 0, 0}, {1, 1, 1}, 0, true);  // resting on the ground
    pickup->SetStatic(marked);
    pickup->AddComponent<ContactLog>()->out = &pickupEvents;
    GameObject* hook = Box("Hook", {0, 2, 0}, {0.3f, 0.3f, 0.3f}, 0, true);
    hook->SetStatic(marked);
    hook->AddComponent<ContactLog>()->out = &hookEvents;
    // Lets the objects settle before the hook starts, so that its movement is a change from a
    // resting state.
    Physics(1);
    for (int i = 0; i < 20; ++i) {  // the hook flies along +z, moved by its transform
      // No object here has a Rigidbody; the transform alone has to wake the hook up. At z = 9.5
      // its front passes the wall's face, also at 9.5, and the remaining moves keep it inside.
      hook->transform().Translate({0, 0, 0.5f});
      Physics(1);
    }
    ASSERT_FALSE(hookEvents.empty());
    EXPECT_EQ(hookEvents.front(), "enter:Wall");
    EXPECT_TRUE(pickupEvents.empty());  // a still trigger and static ground report nothing
  }
}

}  // namespace

namespace {

TEST_F(PhysicsTest, StaticColliderMovedAtRunTimeIsFoundAtItsNewPlace) {
  GameObject* wall = Box("Wall", {0, 0, 10}, {2, 2, 1});
  // Hidden behind the wall at first. Hitting it later proves that the wall has really left the
  // ray's path.
  Box("Far", {0, 0, 40}, {2, 2, 1});
  Physics(10);  // long enough for Bullet to treat the wall's box as settled
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Wall");

  wall->transform().SetPosition({30, 0, 10});  // out of the ray's way
  Physics(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Far");
  ASSERT_TRUE(Physics::Raycast({30, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Wall");
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // Bounds must follow the move as well, not only the ray casts.
  EXPECT_NEAR(wall->GetComponent<BoxCollider>()->bounds().center().x, 30.0f, 1e-3f);

  // Resized, then turned and moved some steps later: 6 long across the ray, 2 deep along it.
  Physics(10);
  wall->GetComponent<BoxCollider>()->SetSize({2, 2, 6});
  Physics(1);
  // A quarter turn about y lays the length of 6 along x and leaves a depth of 2 along z. The near
  // face is then at 20 - 1 = 19.
  wall->transform().SetPositionAndRotation({0, 0, 20}, Quat::Euler({0, 90, 0}));
  Physics(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Wall");
  EXPECT_NEAR(hit.distance, 19.0f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({30, 0, 0}, {0, 0, 1}, 100.0f));
}

TEST_F(PhysicsTest, FallingBodyLandsOnAFloorMovedUnderIt) {
  GameObject* floor = Box("Floor", {50, -0.5f, 0}, {4, 1, 4});
  GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  Physics(5);
  // The crate has been falling for a tenth of a second when the floor arrives. Without contact
  // against the floor's new place it would fall on past y = 0.5.
  floor->transform().SetPosition({0, -0.5f, 0});
  Physics(150);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, KinematicBodyMovedByItsTransformIsFoundAtItsNewPlace) {
  GameObject* lift = Box("Lift", {0, 0, 10}, {2, 2, 1});
  auto* rb = lift->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  Physics(10);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Lift");
  EXPECT_EQ(hit.rigidbody(), rb);

  lift->transform().SetPosition({0, 0, 25});
  Physics(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The near face is half a unit before the centre: 25 - 0.5 = 24.5.
  EXPECT_NEAR(hit.distance, 24.5f, 1e-3f);
  EXPECT_EQ(hit.collider->gameObject().name, "Lift");
  Physics(10);  // not moved since: stays where it was put
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 24.5f, 1e-3f);
  // The body's own position has to agree with the transform that moved it.
  EXPECT_NEAR(rb->position().z, 25.0f, 1e-4f);
}

}  // namespace
