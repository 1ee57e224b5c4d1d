// The city's population: the traffic manager's maxima and frame-rate window, the spawner's car
// fill (out of view, spaced, counted after each node), replacement cars far from the hero, lane
// set-up, the pedestrian fill and its bound, sleeping pedestrians, knock-about props, and the
// pedestrians' panic, run-over and wander.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/population/AICharacterControl.h"
#include "game/population/AIContoller.h"
#include "game/population/CreateAI.h"
#include "game/population/HumanOptimizer.h"
#include "game/population/InteractableObject.h"
#include "packages/character/Health.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/CharacterMover.h"
#include "packages/traffic/TrafficNode.h"
#include "support/EngineFixture.h"
#include "support/NavBake.h"

namespace game {
namespace {

// The population code runs here in scenes built by hand. Level comes first, because the other
// helpers write into the scene it stores; then come ground, camera, hero, nodes and Managers, and
// mostly a Step before a fill is called directly. Results are read from the manager's counters and
// from the objects tagged Vehicle or Human. The fixture's pointers are overwritten by the next
// Level or Managers call, so a loop over cases must fetch its objects anew each time. The later
// fixtures add a sleeping pedestrian, a prop and a walker to the same base.
float Horizontal(const eng::Vec3& a, const eng::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class PopulationTest : public testsupport::EngineTest {
 protected:
  // Sets only the scene pointer. The ai and spawner members keep their former values until
  // Managers runs again, so they must not be used between the two calls.
  eng::Scene& Level() {
    eng::Scene& s = engine->NewEmptyScene("level", 1);
    scene = &s;
    return s;
  }

  // The argument is the distance from the centre to an edge: 40 gives a mesh from about -40 to 40
  // on both axes, as the bounds test below confirms. It needs the scene from Level.
  void BakeGround(float half) { testsupport::BakeFlatGround(*scene, half, 0.5f); }

  // The main camera at `at` looking along `forward`.
  eng::GameObject* Camera(const eng::Vec3& at, const eng::Vec3& forward) {
    eng::GameObject* c = scene->CreateGameObject("Main Camera");
    c->tag = "MainCamera";
    // The far plane lies well beyond the nodes of the view test, so a node there is out of view
    // because of its direction and not its distance.
    c->AddComponent<eng::Camera>()->farClipPlane = 1000;
    c->transform().SetPositionAndRotation(at, eng::Quat::LookRotation(forward));
    return c;
  }

  eng::GameObject* Hero(const eng::Vec3& at) {
    eng::GameObject* h = scene->CreateGameObject("Hero");
    h->tag = "Player";
    h->transform().SetPosition(at);
    return h;
  }

  // The traffic manager and spawner, created like scene data (fields first, then created).
  void Managers(std::vector<std::string> cars, std::vector<std::string> humans, bool fillCars = false,
                bool fillHumans = false) {
    eng::GameObject* m = scene->CreateGameObject("Traffic");
    m->SetActive(false);
    ai = m->AddComponent<AIContoller>();
    for (auto& c : cars) ai->vehiclesPrefabs.push_back(c.empty() ? eng::TemplateRef{} : eng::TemplateRef::Named(c));
    for (auto& h : humans) ai->humansPrefabs.push_back(eng::TemplateRef::Named(h));
    spawner = m->AddComponent<CreateAI>();
    // The tests leave both fills off and call them by hand, which lets them change a maximum or
    // add nodes after the managers exist and still know when the fill runs.
    spawner->createVehicles = fillCars;
    spawner->createHumans = fillHumans;
    m->SetActive(true);
  }

  // The links to the previous and next node stay unset; a test that needs a road direction sets
  // them itself. The box reaches 1 unit to each side of the node, and as a trigger it does not
  // push away a car set down on it.
  eng::GameObject* Node(const eng::Vec3& at, traffic::NodeMode mode = traffic::NodeMode::TwoWay, float width = 4.0f) {
    eng::GameObject* n = scene->CreateGameObject("Node");
    n->SetLayer(2);
    n->transform().SetPosition(at);
    auto* node = n->AddComponent<traffic::TrafficNode>();
    node->mode = mode;
    node->widthDistance = width;
    auto* box = n->AddComponent<eng::BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    return n;
  }

  // The search goes by tag, so a parked object tagged Vehicle would be found as well. Tests that
  // compare this with currentVehicles place no such object.
  std::vector<eng::GameObject*> Cars() const { return scene->FindGameObjectsWithTag("Vehicle"); }

  eng::Scene* scene = nullptr;
  AIContoller* ai = nullptr;
  CreateAI* spawner = nullptr;
};

// Traffic manager ---------------------------------------------------------------------------------

TEST_F(PopulationTest, MaximaComeFromTheStoredKeysWithTwentyWhenAbsent) {
  struct Case {
    int cars, humans;  // -1: not stored
    int wantCars, wantHumans;
  } cases[] = {{-1, -1, 20, 20}, {8, 12, 8, 12}, {0, -1, 0, 20}, {-1, 3, 20, 3}};
  for (const Case& c : cases) {
    // Without this, keys of the former case would leak into the next: the last case expects 20
    // cars for an absent key but would read the 0 stored by the case before it.
    eng::Prefs::DeleteAll();
    if (c.cars >= 0) eng::Prefs::SetInt("maxcars", c.cars);
    if (c.humans >= 0) eng::Prefs::SetInt("maxhumans", c.humans);
    Level();
    // The maxima are read while the managers are activated, since no Step follows before the
    // checks. The keys must therefore be stored first. A stored 0 stays 0; it is not taken for an
    // absent key.
    Managers({}, {});
    EXPECT_EQ(ai->maxVehicles, c.wantCars) << "stored cars " << c.cars;
    EXPECT_EQ(ai->maxHumans, c.wantHumans) << "stored humans " << c.humans;
    EXPECT_EQ(AIContoller::manager.Get(), ai);
    EXPECT_EQ(CreateAI::manager.Get(), spawner);
  }
}

TEST_F(PopulationTest, FrameRateWindowAveragesOverATenthOfASecond) {
  Level();
  Managers({}, {});
  ai->CountFrame(0.05f);
  ai->CountFrame(0.05f);
  EXPECT_EQ(ai->fps, 0.0f) << "exactly one window is not yet past it";
  // The third frame brings the sum to 0.15 s, past the 0.1 s window, so the rate is 3 / 0.15 = 20.
  // The frame count restarts at 0, while the time keeps 0.15 - 0.1 = 0.05.
  ai->CountFrame(0.05f);
  EXPECT_NEAR(ai->fps, 20.0f, 1e-3f);
  EXPECT_EQ(ai->frameCount, 0);
  EXPECT_NEAR(ai->dt, 0.05f, 1e-5f) << "the window's length is taken off, the rest carries over";
}

// Car fill --------------------------------------------------------------------------------------

TEST_F(PopulationTest, ShuffleNeverMovesEntryZeroAndMovesEveryOtherEntry) {
  // A fixed seed makes the rounds repeat the same way on each run.
  eng::Random::InitState(7);
  for (int n : {0, 1, 2, 3, 5, 17}) {
    std::vector<eng::BoxCollider> boxes(static_cast<size_t>(n));
    for (int round = 0; round < 20; ++round) {
      std::vector<eng::Collider*> a;
      // The boxes serve only as distinct addresses. The vector keeps its size, so the pointers
      // stay valid through the rounds.
      for (auto& b : boxes) a.push_back(&b);
      std::vector<eng::Collider*> before = a;
      CreateAI::ShuffleNodes(a);
      // Equal sets mean that no entry was lost: a doubled pointer would have pushed another one
      // out and made the set smaller.
      ASSERT_EQ(std::set<eng::Collider*>(a.begin(), a.end()), std::set<eng::Collider*>(before.begin(), before.end()));
      if (n > 0) { EXPECT_EQ(a[0], before[0]) << "n " << n; }
      // With two entries, entry 0 stays put and entry 1 has no partner to change places with, so
      // the rule that the others move starts at three.
      if (n > 2) {
        for (int i = 1; i < n; ++i) EXPECT_NE(a[i], before[i]) << "n " << n << " entry " << i;
      }
    }
  }
}

TEST_F(PopulationTest, NodesEvenPartlyInViewGetNoCar) {
  Level();
  Camera({0, 1, 0}, {0, 0, 1});
  Hero({0, 0, 0});
  eng::GameObject* straddling = Node({0, 1, 0.2f});  // the camera stands inside its box
  eng::GameObject* ahead = Node({0, 1, 60});
  eng::GameObject* edge = Node({40, 1, 60});  // beyond the side of the view, but its box reaches in
  eng::GameObject* behind = Node({0, 1, -40});
  eng::GameObject* behindToo = Node({60, 1, -40});
  // Widened to 52, the box spans x from 14 to 66 and so reaches much nearer the middle of the view
  // than the node's own position at 40.
  edge->GetComponent<eng::BoxCollider>()->size = {52, 2, 2};
  // Out of view itself, but a car set on its lane (4 to the car's right, +x) would stand in view.
  eng::GameObject* laneInView = Node({-64, 1, 60});
  Managers({"population/car"}, {});
  Step();
  spawner->CreateVehicles();
  ASSERT_EQ(ai->currentVehicles, 2);
  // A set would hide two cars on one node, but together with the count of 2 asserted above, two
  // different nodes mean one car on each.
  std::set<eng::GameObject*> used;
  for (eng::GameObject* car : Cars()) used.insert(car->GetComponent<traffic::AIVehicle>()->currentNode.Get());
  EXPECT_EQ(used, (std::set<eng::GameObject*>{behind, behindToo}));
  (void)straddling, (void)ahead, (void)laneInView;
}

TEST_F(PopulationTest, NoCarWithinTheOffsetDistanceOfAnotherVehicle) {
  Level();
  Camera({0, 1, -500}, {0, 0, -1});
  Hero({0, 0, 0});
  Managers({"population/car"}, {});
  eng::GameObject* parked = scene->CreateGameObject("Parked");
  parked->tag = "Vehicle";
  // The box reaches 1 unit towards the tested points, so 24 and 26.5 lie 23 and 25.5 from its near
  // face. The two cases enclose the limit without standing on it.
  parked->AddComponent<eng::BoxCollider>()->size = {2, 1.5f, 4};
  parked->transform().SetPosition({0, 1, 0});
  Step();
  struct Case {
    float distance;
    bool free;
  } cases[] = {{10, false}, {24, false}, {26.5f, true}, {60, true}};
  for (const Case& c : cases) EXPECT_EQ(spawner->canCreateVehicle({c.distance, 1, 0}), c.free) << "at " << c.distance;
}

TEST_F(PopulationTest, TheCountIsCheckedAfterEachNode) {
  struct Case {
    // A maximum of 0 still yields one car, because the count is compared only after a node has
    // been served. With 10, the six nodes run out first.
    int maximum, want;
  } cases[] = {{0, 1}, {1, 1}, {3, 3}, {10, 6}};
  for (const Case& c : cases) {
    Level();
    Camera({0, 1, -500}, {0, 0, -1});
    Hero({0, 0, 0});
    // Nodes 40 apart are beyond the reach of the spacing rule, so the maximum and the number of
    // nodes alone decide how many cars appear.
    for (int i = 0; i < 6; ++i) Node({40.0f * i, 1, 0});
    Managers({"population/car"}, {});
    // Set after Managers, because activating the manager fills this field from the stored keys and
    // would overwrite an earlier value.
    ai->maxVehicles = c.maximum;
    Step();
    spawner->CreateVehicles();
    EXPECT_EQ(ai->currentVehicles, c.want) << "maximum " << c.maximum;
    EXPECT_EQ(static_cast<int>(Cars().size()), c.want) << "maximum " << c.maximum;
  }
}

TEST_F(PopulationTest, EmptyTemplateListsAndEntriesMakeNothing) {
  Level();
  Camera({0, 1, -500}, {0, 0, -1});
  Hero({0, 0, 0});
  eng::GameObject* n = Node({0, 1, 40});
  Managers({}, {});
  Step();
  spawner->CreateVehicles();
  EXPECT_EQ(ai->currentVehicles, 0);
  ai->vehiclesPrefabs = {eng::TemplateRef{}};
  // Handing the node over directly leaves the choice of a node out of it, so the unchanged count
  // comes from the empty entry itself.
  spawner->InstantiateVehicle(*n);
  EXPECT_EQ(ai->currentVehicles, 0) << "an empty entry makes and counts nothing";
  EXPECT_TRUE(Cars().empty());
  ai->vehiclesPrefabs = {eng::TemplateRef::Named("population/car_plain")};
  spawner->InstantiateVehicle(*n);
  EXPECT_EQ(ai->currentVehicles, 1) << "a car without AI driver is still counted";
  ASSERT_TRUE(spawner->AiVehicleCreated);
  // The object's name is no proof of a driver: this car carries it without having the AI
  // component.
  EXPECT_EQ(spawner->AiVehicleCreated->name, "AIVehicle");
}

TEST_F(PopulationTest, ReplacementCarKeepsMoreThanAHundredFromTheHero) {
  Level();
  Camera({0, 1, -500}, {0, 0, -1});
  eng::GameObject* hero = Hero({0, 0, 0});
  Managers({"population/car"}, {});
  Step();
  // Set directly, so the distance checks do not depend on the spawner having found the hero by
  // itself.
  spawner->player = hero;
  EXPECT_FALSE(spawner->farFromPlayer({100, 0, 0})) << "exactly 100.0 is too near";
  EXPECT_TRUE(spawner->farFromPlayer({100.01f, 0, 0}));
  EXPECT_FALSE(spawner->farFromPlayer({0, 0, 50}));
  Node({0, 1, 50});
  // Height 0 keeps this node at exactly 100.0 from the hero even if height counts. At height 1,
  // like its neighbours, it would be about 100.005 away and past the limit.
  Node({100, 0, 0});
  eng::GameObject* far = Node({0, 1, 150});
  Step();
  // Repeating the draw makes a lucky pick of the far node less likely. The car is destroyed and
  // the counter cleared by hand, so that each round starts empty and can expect a count of 1
  // again.
  for (int round = 0; round < 3; ++round) {
    spawner->CreateVehicle();
    ASSERT_EQ(ai->currentVehicles, 1);
    EXPECT_EQ(spawner->AiVehicleCreated->GetComponent<traffic::AIVehicle>()->currentNode.Get(), far);
    eng::DestroyImmediate(spawner->AiVehicleCreated.Get());
    ai->currentVehicles = 0;
    Step();
  }
}

TEST_F(PopulationTest, LaneOffsetsOnOneWayAndTwoWayNodes) {
  Level();
  Camera({0, 1, -500}, {0, 0, -1});
  Hero({0, 0, 0});
  eng::GameObject* prev = Node({0, 1, -10});
  eng::GameObject* next = Node({0, 1, 10});
  eng::GameObject* two = Node({0, 1, 0}, traffic::NodeMode::TwoWay, 4);
  eng::GameObject* one = Node({200, 1, 0}, traffic::NodeMode::OnWay, 4);
  eng::GameObject* prevOne = Node({200, 1, -10});
  eng::GameObject* nextOne = Node({200, 1, 10});
  // The road runs along z through both middle nodes, so a sideways offset shows up in x alone and
  // the checks can read the lane straight from the car's x.
  two->GetComponent<traffic::TrafficNode>()->previousNode = prev;
  two->GetComponent<traffic::TrafficNode>()->nextNode = next;
  one->GetComponent<traffic::TrafficNode>()->previousNode = prevOne;
  one->GetComponent<traffic::TrafficNode>()->nextNode = nextOne;
  Managers({"population/car"}, {});
  Step();
  // Collects the directions drawn. Forty cars are enough that both values should turn up, which
  // shows that both branches below were really tested.
  std::set<int> ways;
  for (int i = 0; i < 40; ++i) {
    spawner->InstantiateVehicle(*two);
    eng::GameObject* car = spawner->AiVehicleCreated.Get();
    auto* d = car->GetComponent<traffic::AIVehicle>();
    eng::Vec3 p = car->transform().position();
    ways.insert(spawner->randomWay);
    EXPECT_NEAR(p.y, 1.5f, 1e-4f) << "half a unit above the node";
    EXPECT_NEAR(Horizontal(p, two->transform().position()), 4.0f, 1e-4f) << "exactly the width distance";
    // To the car's own right: facing the previous node (-z) that is -x, facing the next +x.
    if (spawner->randomWay == 1) {
      EXPECT_NEAR(p.x, -4.0f, 1e-4f);
      EXPECT_EQ(d->laneSide, traffic::LaneSide::Left);
      EXPECT_EQ(d->travelStatus, traffic::TravelStatus::NextPoint);
      EXPECT_EQ(d->nextNode.Get(), next);
    } else {
      EXPECT_NEAR(p.x, 4.0f, 1e-4f);
      EXPECT_EQ(d->laneSide, traffic::LaneSide::Right);
      EXPECT_EQ(d->travelStatus, traffic::TravelStatus::PreviousPoint);
      EXPECT_EQ(d->nextNode.Get(), prev);
    }
    EXPECT_EQ(d->currentNode.Get(), two);
    // The car is removed at once, so the next one is set down on an empty node.
    eng::DestroyImmediate(car);
  }
  EXPECT_EQ(ways, (std::set<int>{1, 2}));
  for (int i = 0; i < 40; ++i) {
    spawner->InstantiateVehicle(*one);
    eng::GameObject* car = spawner->AiVehicleCreated.Get();
    auto* d = car->GetComponent<traffic::AIVehicle>();
    eng::Vec3 p = car->transform().position();
    // The offset on a one-way node is drawn from a range instead of being fixed: with a width
    // distance of 4 and the node at x 200, the car stands between 198 and 202.
    EXPECT_LE(std::fabs(p.x - 200.0f), 2.0f + 1e-4f) << "at most half the width distance";
    EXPECT_NEAR(p.z, 0.0f, 1e-4f) << "sideways only";
    EXPECT_EQ(d->laneSide, traffic::LaneSide::Right);
    EXPECT_EQ(d->travelStatus, traffic::TravelStatus::PreviousPoint);
    // On a one-way node PreviousPoint goes together with the next node as target, whereas on the
    // two-way node the same status goes with the previous node.
    EXPECT_EQ(d->nextNode.Get(), nextOne);
    eng::DestroyImmediate(car);
  }
  EXPECT_TRUE(eng::Log::Contains("OnWay")) << "a one-way node's mode goes to the log";
}

// Pedestrian fill ------------------------------------------------------------------------------

TEST_F(PopulationTest, PedestriansKeepTwentyFiveFromPeopleAndCars) {
  Level();
  // A ground of 300 x 300 has room for far more than 20 points 25 apart, so the fill is expected
  // to reach its maximum here.
  BakeGround(150);
  Hero({0, 0, 0});
  eng::GameObject* parked = scene->CreateGameObject("Parked");
  parked->tag = "Vehicle";
  parked->AddComponent<eng::BoxCollider>()->size = {2, 1.5f, 4};
  Managers({}, {"population/walker"});
  ai->maxHumans = 20;
  Step();
  spawner->CreatPedestrians();
  EXPECT_EQ(ai->currentHumans, 20);
  std::vector<eng::GameObject*> people = scene->FindGameObjectsWithTag("Human");
  ASSERT_EQ(people.size(), 20u);
  for (size_t i = 0; i < people.size(); ++i) {
    eng::Vec3 p = people[i]->transform().position();
    EXPECT_NEAR(p.y, 0.0f, 0.5f) << "on the mesh";
    EXPECT_GE(eng::Distance(p, parked->transform().position()), 25.0f);
    // Starting after i compares each pair once and keeps a pedestrian from being measured against
    // itself.
    for (size_t j = i + 1; j < people.size(); ++j)
      EXPECT_GE(eng::Distance(p, people[j]->transform().position()), 25.0f);
  }
}

// A template that cannot be built (here a body of mass 0) is skipped with one error naming it,
// and the fills take the other templates, cars and pedestrians alike. A level without traffic
// nodes says so in one line.
TEST_F(PopulationTest, ABrokenTemplateIsSkippedOnceAndTheFillsGoOnWithTheOthers) {
  std::string own = dataDir + "/content/templates/population";
  std::filesystem::create_directories(own);
  std::ofstream(own + "/broken.json") << R"({"name": "Broken", "components": [{"type": "Rigidbody", "mass": 0}]})";
  // Both roots are needed: the broken template lies in the test's own folder, the car and the
  // walker in the fixture content.
  eng::Content::SetRoots({dataDir + "/content", testsupport::FixtureContent()});
  Level();
  BakeGround(150);
  Camera({0, 1, -500}, {0, 0, -1});
  Hero({0, 0, 0});
  Managers({"population/broken", "population/car"}, {"population/broken", "population/walker"});
  Step();
  // No node exists yet, so this first call can only report the empty network. The nodes are added
  // afterwards for the real fill.
  spawner->CreateVehicles();
  EXPECT_EQ(eng::Log::Count("the traffic network is empty"), 1u);

  for (int i = 0; i < 8; ++i) Node({40.0f * i, 1, 0});
  ai->maxVehicles = 3;
  ai->maxHumans = 10;
  spawner->CreateVehicles();
  spawner->CreatPedestrians();
  EXPECT_EQ(ai->currentHumans, 10);
  EXPECT_EQ(scene->FindGameObjectsWithTag("Human").size(), 10u);
  EXPECT_GE(ai->currentVehicles, 1);
  EXPECT_EQ(static_cast<int>(Cars().size()), ai->currentVehicles) << "only cars that exist are counted";
  // Both the car list and the human list name the broken template, yet the error must appear once
  // and not once per fill.
  EXPECT_EQ(eng::Log::Count("the template 'population/broken' cannot be used"), 1u);
  EXPECT_TRUE(eng::Log::Contains("broken.json: object 'Broken', field 'Rigidbody.mass'"));
}

TEST_F(PopulationTest, AMeshTooSmallForTheMaximumEndsTheFillWithOneLogLine) {
  Level();
  // The ground measures 16 x 16, so even its diagonal is only about 22.6.
  BakeGround(8);  // every two points lie within 25 of each other
  Hero({0, 0, 0});
  Managers({}, {"population/walker"});
  ai->maxHumans = 20;
  Step();
  spawner->CreatPedestrians();
  // The first walker finds a place although the hero stands within 25 units of the whole ground,
  // so the hero does not count in the spacing rule.
  EXPECT_EQ(ai->currentHumans, 1);
  EXPECT_EQ(eng::Log::Count("pedestrians placed"), 1u);
  EXPECT_TRUE(eng::Log::Contains("1 of 20 pedestrians placed: the city has no more walkable points 25 units"));
}

// Sleeping pedestrians -------------------------------------------------------------------------

class HumanOptimizerTest : public PopulationTest {
 protected:
  // The optimizer goes on last, when the parts it switches are already there. Each call points
  // health at the new pedestrian, which is the one a later Kill reaches.
  eng::GameObject* Pedestrian(bool withControl) {
    eng::GameObject* p = scene->CreateGameObject("Walker");
    p->tag = "Human";
    p->transform().SetPosition({0, 0, 20});
    p->AddComponent<eng::Rigidbody>();
    p->AddComponent<eng::SphereCollider>();
    health = p->AddComponent<character::Health>();
    if (withControl) p->AddComponent<AICharacterControl>();
    p->AddComponent<traffic::CharacterMover>();
    p->AddComponent<eng::NavMeshAgent>();
    p->AddComponent<eng::Animator>();
    p->AddComponent<eng::MeshRenderer>();
    p->AddComponent<HumanOptimizer>();
    return p;
  }
  // Whether the pedestrian's parts are awake, all of them checked to agree.
  bool Awake(eng::GameObject* p) {
    // The body works the other way round from the rest: asleep means kinematic, while the other
    // parts are disabled.
    bool on = !p->GetComponent<eng::Rigidbody>()->isKinematic;
    EXPECT_EQ(p->GetComponent<traffic::CharacterMover>()->enabled(), on);
    EXPECT_EQ(p->GetComponent<eng::NavMeshAgent>()->enabled(), on);
    EXPECT_EQ(p->GetComponent<eng::Animator>()->enabled(), on);
    if (auto* c = p->GetComponent<AICharacterControl>()) { EXPECT_EQ(c->enabled(), on); }
    return on;
  }
  character::Health* health = nullptr;
};

TEST_F(HumanOptimizerTest, SleepsUnseenAndWakesWhenSeen) {
  Level();
  BakeGround(40);
  eng::GameObject* cam = Camera({0, 1, 0}, {0, 0, -1});  // looking away
  eng::GameObject* p = Pedestrian(true);
  Step(2);
  EXPECT_FALSE(Awake(p)) << "unseen on its first frame";
  eng::Vec3 at = p->transform().position();
  // Half a second would be enough for gravity or a wandering agent to move it, so an exactly equal
  // position shows that no part is still at work.
  Step(30);
  EXPECT_EQ(p->transform().position(), at) << "asleep it stays exactly where it was";
  cam->transform().SetRotation(eng::Quat::LookRotation({0, 0, 1}));
  Step(2);
  EXPECT_TRUE(Awake(p));
  cam->transform().SetRotation(eng::Quat::LookRotation({0, 0, -1}));
  Step(2);
  EXPECT_FALSE(Awake(p));
}

TEST_F(HumanOptimizerTest, TheDeadAreLeftAlone) {
  // Died while seen, then out of view: not frozen.
  Level();
  eng::GameObject* cam = Camera({0, 1, 0}, {0, 0, 1});
  // Made without the control, because a pedestrian with one loses its optimizer on death, and then
  // there would be nothing left to test.
  eng::GameObject* p = Pedestrian(false);
  Step(2);
  ASSERT_TRUE(Awake(p));
  health->Kill();
  cam->transform().SetRotation(eng::Quat::LookRotation({0, 0, -1}));
  Step(2);
  EXPECT_TRUE(Awake(p));
  // Died while frozen, then seen: stays frozen.
  Level();
  // The camera and pedestrian of the first half belong to the former scene, so both variables are
  // set anew, and Pedestrian renews health as well.
  cam = Camera({0, 1, 0}, {0, 0, -1});
  p = Pedestrian(false);
  Step(2);
  ASSERT_FALSE(Awake(p));
  health->Kill();
  cam->transform().SetRotation(eng::Quat::LookRotation({0, 0, 1}));
  Step(2);
  EXPECT_FALSE(Awake(p));
}

// Knock-about props ----------------------------------------------------------------------------

class PropTest : public PopulationTest {
 protected:
  eng::GameObject* Prop(bool ownBody) {
    eng::GameObject* p = scene->CreateGameObject("Hydrant");
    p->tag = "Interactable";
    p->SetStatic(true);
    p->transform().SetPosition({0, 0.5f, 10});
    p->AddComponent<eng::BoxCollider>();
    p->AddComponent<eng::MeshRenderer>();
    // The body is kinematic, so the prop stands still until it is hit.
    if (ownBody) p->AddComponent<eng::Rigidbody>()->SetKinematic(true);
    return p;
  }
};

TEST_F(PropTest, AHitMakesItLooseAndTheResetPutsItBackAtTheLastHit) {
  for (bool ownBody : {false, true}) {
    Level();
    Camera({0, 1, 0}, {0, 0, 1});
    eng::GameObject* p = Prop(ownBody);
    eng::Rigidbody* own = p->GetComponent<eng::Rigidbody>();
    auto* prop = p->AddComponent<InteractableObject>();
    Step();
    prop->Interact();
    EXPECT_FALSE(p->isStatic());
    EXPECT_TRUE(prop->isInteract);
    ASSERT_NE(p->GetComponent<eng::Rigidbody>(), nullptr);
    if (ownBody) { EXPECT_EQ(p->GetComponent<eng::Rigidbody>(), own) << "a body of its own is kept"; }
    // Knocked about, then hit again before it leaves the view.
    eng::Vec3 displaced{3, 0.5f, 14};
    eng::Quat turned = eng::Quat::Euler({0, 40, 80});
    p->transform().SetPositionAndRotation(displaced, turned);
    prop->Interact();
    // A third place, different from both hits, shows that the reset really moves the prop and that
    // it returns to the second hit and not to where it first stood.
    p->transform().SetPositionAndRotation({9, -3, 30}, eng::Quat::Identity());
    prop->ResetProp();
    EXPECT_FALSE(prop->isInteract);
    EXPECT_EQ(p->GetComponent<eng::Rigidbody>(), nullptr) << "own body " << ownBody << ": lost at the reset";
    EXPECT_LT(eng::Distance(p->transform().position(), displaced), 1e-4f) << "back at the last hit";
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared: close to 1 means the same orientation.
    EXPECT_GT(std::fabs(eng::Dot(p->transform().rotation(), turned)), 0.9999f);
    EXPECT_TRUE(p->isStatic());
    EXPECT_FALSE(prop->enabled());
  }
}

TEST_F(PropTest, LeavingTheViewResetsIt) {
  Level();
  eng::GameObject* cam = Camera({0, 1, 0}, {0, 0, 1});
  eng::GameObject* p = Prop(false);
  auto* prop = p->AddComponent<InteractableObject>();
  Step();
  eng::Vec3 start = p->transform().position();
  prop->Interact();
  // Nothing was put under the loose prop, so it can fall for a third of a second. Otherwise it
  // might still be at its start and the last check would prove nothing.
  Step(20);
  cam->transform().SetRotation(eng::Quat::LookRotation({0, 0, -1}));
  Step(2);
  EXPECT_FALSE(prop->isInteract);
  EXPECT_EQ(p->GetComponent<eng::Rigidbody>(), nullptr);
  EXPECT_LT(eng::Distance(p->transform().position(), start), 1e-4f);
}

// Pedestrian behaviour -------------------------------------------------------------------------

class PedestrianTest : public PopulationTest {
 protected:
  AICharacterControl* Walker() {
    eng::GameObject* p = scene->CreateGameObject("Walker");
    p->tag = "Human";
    p->AddComponent<eng::Rigidbody>()->freezeRotation = true;
    p->AddComponent<eng::SphereCollider>();
    health = p->AddComponent<character::Health>();
    p->AddComponent<eng::NavMeshAgent>()->stoppingDistance = 0.3f;
    p->AddComponent<traffic::CharacterMover>();
    p->AddComponent<HumanOptimizer>();
    eng::GameObject* hips = scene->CreateGameObject("Hips", &p->transform());
    // The body part starts kinematic with its collider off. The collapse has to reverse both,
    // which the run-over test checks.
    hips->AddComponent<eng::Rigidbody>()->SetKinematic(true);
    hips->AddComponent<eng::SphereCollider>()->SetEnabled(false);
    auto* c = p->AddComponent<AICharacterControl>();
    c->playerRoot = hips;
    return c;
  }
  character::Health* health = nullptr;
};

TEST_F(PedestrianTest, PanicLastsTenSecondsAndASecondHitDoesNotProlongIt) {
  Level();
  BakeGround(40);
  AICharacterControl* c = Walker();
  Step();
  health->Damage(10);
  EXPECT_TRUE(c->isPanic);
  Step(300);  // 5 s
  // If this hit restarted the timer, the panic would last until 15 s and the check at 10.17 s
  // would still find it.
  health->Damage(10);
  Step(290);  // 9.83 s since the first hit
  EXPECT_TRUE(c->isPanic);
  Step(20);  // 10.17 s
  EXPECT_FALSE(c->isPanic) << "the second hit did not start a new panic";
  health->Damage(10);
  EXPECT_TRUE(c->isPanic) << "a hit after the panic starts a new one";
}

TEST_F(PedestrianTest, ARunOverAboveTenCollapsesItAndAtTenItSurvives) {
  struct Case {
    float speed;
    bool collapses;
  } cases[] = {{5.0f, false}, {10.0f, false}, {10.5f, true}};
  for (const Case& k : cases) {
    Level();
    AICharacterControl* c = Walker();
    eng::GameObject* car = scene->CreateGameObject("Car");
    car->tag = "Vehicle";
    // The car stays 50 units away so that physics makes no contact of its own. The collision is
    // filled in by hand and passed to the callback with the exact speed of the case.
    car->transform().SetPosition({0, 0, 50});
    auto* body = car->AddComponent<eng::Rigidbody>();
    body->useGravity = false;
    auto* box = car->AddComponent<eng::BoxCollider>();
    Step();
    body->SetVelocity({0, 0, k.speed});
    eng::Collision hit;
    hit.collider = box;
    hit.rigidbody = body;
    hit.gameObject = car;
    hit.transform = &car->transform();
    eng::GameObject* walker = &c->gameObject();
    c->OnCollisionEnter(hit);
    EXPECT_EQ(c->collapsed(), k.collapses) << "at " << k.speed;
    EXPECT_EQ(walker->GetComponent<eng::Collider>()->isTrigger, k.collapses);
    EXPECT_TRUE(health->IsAlive()) << "a run-over leaves the health alone";
    if (!k.collapses) continue;
    EXPECT_FALSE(walker->transform().Find("Hips")->gameObject().GetComponent<eng::Rigidbody>()->isKinematic)
        << "the body parts fall loose";
    EXPECT_TRUE(walker->transform().Find("Hips")->gameObject().GetComponent<eng::Collider>()->enabled());
    // The raw walker pointer must not be used once the object is destroyed. The Ref can still be
    // asked then and turns false.
    eng::Ref<eng::GameObject> w = walker;
    Step();
    EXPECT_NE(walker->GetComponent<HumanOptimizer>(), nullptr) << "a run-over keeps its optimizer";
    EXPECT_EQ(walker->GetComponent<AICharacterControl>(), nullptr) << "the control is gone at the end of the frame";
    // Together with the Step above this makes 591 frames, or 9.85 s; the 15 that follow bring it
    // to 606, or 10.1 s, just past the limit.
    Step(590);
    EXPECT_TRUE(w) << "the body lies for 10 s";
    Step(15);
    EXPECT_FALSE(w) << "and is gone after";
  }
}

TEST_F(PedestrianTest, DeathDropsTheOptimizerAndEndsThePanicUnreset) {
  Level();
  BakeGround(40);
  AICharacterControl* c = Walker();
  eng::GameObject* walker = &c->gameObject();
  Step();
  health->Damage(10);
  ASSERT_TRUE(c->isPanic);
  health->Kill();
  EXPECT_TRUE(c->isPanic) << "the panic's timer stops without resetting it";
  // No Step lies between the kill and these checks, so the parts must be gone at once. After a
  // run-over, by contrast, the optimizer stays and the control goes at the end of the frame.
  EXPECT_EQ(walker->GetComponent<HumanOptimizer>(), nullptr);
  EXPECT_EQ(walker->GetComponent<eng::NavMeshAgent>(), nullptr);
  EXPECT_TRUE(walker->GetComponent<eng::Rigidbody>()->isKinematic);
}

TEST_F(PedestrianTest, TheMeshIsMeasuredOnceAndTargetsLieOnIt) {
  Level();
  BakeGround(40);
  AICharacterControl* c = Walker();
  Step();
  Step(60);
  EXPECT_EQ(c->boundsMeasurements(), 1) << "the first wander measured it";
  EXPECT_NEAR(c->minBoundsPoint.x, -40.0f, 1.0f);
  EXPECT_NEAR(c->maxBoundsPoint.z, 40.0f, 1.0f);
  for (int i = 0; i < 20; ++i) {
    eng::Vec3 t = c->GetRandomTargetPoint();
    eng::NavMeshHit hit;
    EXPECT_TRUE(eng::NavMesh::SamplePosition(t, hit, 0.1f, 1)) << "a point of the mesh";
  }
  // Still one after twenty further targets, so the points are drawn from the stored bounds.
  EXPECT_EQ(c->boundsMeasurements(), 1);
  // A side of the mesh is 80 and its diagonal about 113, so a value above 100 cannot be the length
  // of a side.
  EXPECT_GT(c->boundsSize, 100.0f);
}

TEST_F(PedestrianTest, ItWandersAtAWalkWhileAwake) {
  Level();
  BakeGround(40);
  // The camera looks over the walker's place, because out of view the optimizer would put it to
  // sleep and it would not move.
  Camera({0, 10, -30}, {0, -0.2f, 1});
  AICharacterControl* c = Walker();
  eng::Vec3 start = c->transform().position();
  Step(240);
  EXPECT_GT(Horizontal(c->transform().position(), start), 1.0f) << "it walked somewhere";
}

}  // namespace
}  // namespace game
