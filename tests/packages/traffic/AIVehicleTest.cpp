// The AI driver on small road networks built in code, laid out as the waypoint generator lays out
// a city (nodes on straight cells 10 units apart, junctions on the others): laps of a block, a
// queue on one lane, a crossing with cars from every side, and a car that gets stuck or flips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "tests/packages/traffic/TrafficFixture.h"

namespace {

using traffic::AIVehicle;
using traffic::LaneSide;
using traffic::VehicleControl;

constexpr float kCell = 10.0f;

class AIVehicleTest : public testsupport::TrafficTest {
 protected:
  void SetUp() override {
    TrafficTest::SetUp();
    Ground();
  }

  // Road cells keyed by grid position; the objects are made and linked like a baked city's.
  std::map<std::pair<int, int>, eng::GameObject*> cells;

  void Roads(const std::vector<std::pair<int, int>>& road) {
    auto isRoad = [&](int x, int z) { return std::find(road.begin(), road.end(), std::make_pair(x, z)) != road.end(); };
    for (auto [x, z] : road) {
      bool straightZ = isRoad(x, z - 1) && isRoad(x, z + 1) && !isRoad(x - 1, z) && !isRoad(x + 1, z);
      bool straightX = isRoad(x - 1, z) && isRoad(x + 1, z) && !isRoad(x, z - 1) && !isRoad(x, z + 1);
      eng::Vec3 at{x * kCell, 1, z * kCell};
      std::string name = std::to_string(x) + "," + std::to_string(z);
      cells[{x, z}] = straightZ || straightX ? Node(name, at) : Junction(name, at);
    }
    for (auto& [xz, o] : cells) {
      auto [x, z] = xz;
      std::vector<eng::GameObject*> adj;  // -z, -x, +z, +x, as the generator orders them
      for (auto [dx, dz] : {std::pair{0, -1}, {-1, 0}, {0, 1}, {1, 0}})
        if (cells.count({x + dx, z + dz})) adj.push_back(cells[{x + dx, z + dz}]);
      if (o->GetComponent<traffic::TrafficNode>()) Link(*o, adj[0], adj[1]);
      else Ways(*o, adj);
    }
  }

  // The ring road around a block: cells on the border of an n x n square.
  void Ring(int n) {
    std::vector<std::pair<int, int>> road;
    for (int x = 0; x < n; ++x)
      for (int z = 0; z < n; ++z)
        if (x == 0 || z == 0 || x == n - 1 || z == n - 1) road.emplace_back(x, z);
    Roads(road);
  }

  // Distance (world units, across the road) from the nearest road cell's centre line.
  float OffRoad(const eng::Vec3& p) const {
    float best = 1e9f;
    for (auto& [xz, o] : cells) {
      eng::Vec3 c = o->transform().position();
      float dx = std::fabs(p.x - c.x), dz = std::fabs(p.z - c.z);
      if (dx <= kCell / 2 + 0.01f && dz <= kCell / 2 + 0.01f) return 0;  // inside a road cell
      best = std::min(best, std::max(dx - kCell / 2, dz - kCell / 2));
    }
    return best;
  }

  int CarContacts(VehicleControl& car) {
    int* count = &contacts_[&car];
    car.AddImpactListener([count](VehicleControl&, const traffic::VehicleImpact& i) {
      if (i.collision.transform && i.collision.root().gameObject().CompareTag("Vehicle")) ++*count;
    });
    return 0;
  }
  std::map<VehicleControl*, int> contacts_;
};

TEST_F(AIVehicleTest, DrivesLapsOfABlockOnItsLaneWithoutLeavingTheRoad) {
  Ring(5);  // a 40 x 40 loop: four corners, three nodes on each side
  AIVehicle* ai = AICar(*cells[{0, 1}], *cells[{0, 2}], LaneSide::Left);
  auto* car = ai->gameObject().GetComponent<VehicleControl>();
  std::map<const eng::GameObject*, int> cornerVisits;
  const eng::GameObject* last = nullptr;
  float worstOffRoad = 0, fastest = 0;
  int leftSide = 0, samples = 0;
  for (int i = 0; i < 50 * 75; ++i) {
    Step(1, 0.02f);
    eng::Vec3 p = car->transform().position();
    worstOffRoad = std::max(worstOffRoad, OffRoad(p));
    fastest = std::max(fastest, car->speed());
    if (ai->currentNode.Get() != last) {
      last = ai->currentNode.Get();
      if (last->GetComponent<traffic::JunctionController>()) ++cornerVisits[last];
    }
    // On the straights, which side of the centre line is the car (its left, heading on)?
    if (auto* tn = ai->currentNode->GetComponent<traffic::TrafficNode>(); tn && i % 10 == 0) {
      eng::Vec3 c = ai->currentNode->transform().position();
      eng::Vec3 d = (ai->nextNode->transform().position() - c).Normalized();
      eng::Vec3 rel = p - c;
      float right = rel.x * d.z - rel.z * d.x;
      ++samples;
      if (right < -1.0f) ++leftSide;
    }
  }
  ASSERT_EQ(cornerVisits.size(), 4u);
  int laps = 1 << 20;
  for (auto& [corner, n] : cornerVisits) laps = std::min(laps, n);
  EXPECT_GE(laps, 3) << "corners passed the fewest times";
  EXPECT_LT(worstOffRoad, 0.5f) << "world units beyond the road's edge";
  EXPECT_GT(fastest, 7.0f);
  EXPECT_GT(leftSide, samples * 8 / 10) << leftSide << " of " << samples << " samples on the car's left";
  EXPECT_LT(car->transform().up().y, 1.01f);
  EXPECT_EQ(ai->recoveries(), 0);
}

TEST_F(AIVehicleTest, AQueueOnOneLaneKeepsItsDistance) {
  Ring(6);
  AIVehicle* front = AICar(*cells[{0, 3}], *cells[{0, 4}], LaneSide::Left);
  AIVehicle* back = AICar(*cells[{0, 1}], *cells[{0, 2}], LaneSide::Left);
  front->cruiseSpeed = front->cornerSpeed = 3.0f;
  back->cruiseSpeed = 10.0f;
  auto* a = front->gameObject().GetComponent<VehicleControl>();
  auto* b = back->gameObject().GetComponent<VehicleControl>();
  CarContacts(*a);
  CarContacts(*b);
  float closest = 1e9f, gapAtEnd = 0;
  for (int i = 0; i < 50 * 40; ++i) {
    Step(1, 0.02f);
    float gap = Distance(a->transform().position(), b->transform().position()) - 4.2f;  // bumper to bumper
    if (i > 50 * 3) closest = std::min(closest, gap);
    gapAtEnd = gap;
  }
  EXPECT_GT(closest, 1.0f) << "world units between the bumpers at the closest";
  EXPECT_LT(gapAtEnd, 12.0f) << "the faster car caught up and follows";
  EXPECT_EQ(contacts_[a] + contacts_[b], 0);
}

TEST_F(AIVehicleTest, CarsFromEverySideCrossAJunctionWithoutMeetingHeadOn) {
  // A plus: a crossing at (3,3) with three cells of road to each side ending in dead ends.
  std::vector<std::pair<int, int>> road;
  for (int i = 0; i < 7; ++i) {
    road.emplace_back(3, i);
    if (i != 3) road.emplace_back(i, 3);
  }
  Roads(road);
  eng::GameObject* crossing = cells[{3, 3}];
  std::vector<AIVehicle*> cars = {
      AICar(*cells[{3, 1}], *cells[{3, 2}], LaneSide::Left), AICar(*cells[{3, 5}], *cells[{3, 4}], LaneSide::Right),
      AICar(*cells[{1, 3}], *cells[{2, 3}], LaneSide::Left), AICar(*cells[{5, 3}], *cells[{4, 3}], LaneSide::Right)};
  std::map<AIVehicle*, int> crossings;
  std::map<AIVehicle*, const eng::GameObject*> last;
  for (AIVehicle* ai : cars) CarContacts(*ai->gameObject().GetComponent<VehicleControl>());
  int mostInside = 0;
  for (int i = 0; i < 50 * 60; ++i) {
    Step(1, 0.02f);
    int inside = 0;
    for (AIVehicle* ai : cars) {
      if (ai->currentNode.Get() != last[ai] && ai->currentNode.Get() == crossing) ++crossings[ai];
      last[ai] = ai->currentNode.Get();
      eng::Vec3 p = ai->transform().position() - crossing->transform().position();
      if (std::fabs(p.x) < kCell / 2 && std::fabs(p.z) < kCell / 2) ++inside;
    }
    mostInside = std::max(mostInside, inside);
  }
  int total = 0;
  for (AIVehicle* ai : cars) {
    EXPECT_GE(crossings[ai], 2) << ai->gameObject().name << " crossed too rarely";
    total += contacts_[ai->gameObject().GetComponent<VehicleControl>()];
  }
  EXPECT_EQ(total, 0) << "cars touched each other";
  EXPECT_LE(mostInside, 2) << "cars inside the crossing at once (one leaving, one entering at most)";
}

// The junction itself keeps who holds it: the car that waits its turn sees the first car there,
// and the junction is free again as soon as that car gives up driving or is gone.
TEST_F(AIVehicleTest, AJunctionKnowsWhoHoldsItAndIsFreedWhenTheHolderStopsDriving) {
  std::vector<std::pair<int, int>> road;
  for (int i = 0; i < 7; ++i) {
    road.emplace_back(3, i);
    if (i != 3) road.emplace_back(i, 3);
  }
  Roads(road);
  auto* crossing = cells[{3, 3}]->GetComponent<traffic::JunctionController>();
  AIVehicle* first = AICar(*cells[{3, 1}], *cells[{3, 2}], LaneSide::Left);
  EXPECT_EQ(crossing->holder(), nullptr);
  int frames = 0;
  while (crossing->holder() == nullptr && frames++ < 50 * 5) Step(1, 0.02f);
  ASSERT_EQ(crossing->holder(), first) << "the approaching car reserves the crossing";

  struct Row {
    const char* how;
    void (*leave)(eng::Scene&, AIVehicle&);
  } rows[] = {
      {"the hero takes the car over",
       [](eng::Scene&, AIVehicle& ai) { ai.vehicleStatus = traffic::VehicleStatus::Player; }},
      {"the driver is switched off", [](eng::Scene&, AIVehicle& ai) { ai.SetEnabled(false); }},
      {"the car is destroyed", [](eng::Scene& s, AIVehicle& ai) { s.DestroyImmediate(ai.gameObject()); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    AIVehicle* holder = crossing->holder();
    ASSERT_NE(holder, nullptr);
    eng::Ref<eng::GameObject> holderCar(&holder->gameObject());
    r.leave(*scene, *holder);
    Step(1, 0.02f);
    EXPECT_EQ(crossing->holder(), nullptr);
    if (holderCar) scene->DestroyImmediate(*holderCar);  // out of the way of the next car
    AIVehicle* next = AICar(*cells[{3, 1}], *cells[{3, 2}], LaneSide::Left);
    frames = 0;
    while (crossing->holder() != next && frames++ < 50 * 5) Step(1, 0.02f);
    EXPECT_EQ(crossing->holder(), next) << "the next car takes the crossing";
  }
}

// Someone standing in the car's lane, off its centre line by `offset` towards the kerb or the
// middle of the road, seen side on (0.3 wide): the car's whole width counts, so it stops short
// of every one of them.
struct StandingCase {
  const char* name;
  const char* tag;
  float offset;  // world units from the lane's centre, + towards the kerb
};

class AIVehicleLookAheadTest : public AIVehicleTest, public ::testing::WithParamInterface<StandingCase> {};

TEST_P(AIVehicleLookAheadTest, StopsShortOfSomeoneAnywhereAcrossItsWidth) {
  const StandingCase& c = GetParam();
  Ring(8);  // a 60-unit straight along x = 0
  AIVehicle* ai = AICar(*cells[{0, 1}], *cells[{0, 2}], LaneSide::Left);
  auto* car = ai->gameObject().GetComponent<VehicleControl>();
  // Heading +z, the car keeps to its left: its lane's centre is at x = -2.5, the kerb beyond it.
  eng::GameObject* person = scene->CreateGameObject("Person");
  person->tag = c.tag;
  person->transform().SetPosition({-2.5f - c.offset, 0.9f, 40.0f});
  auto* capsule = person->AddComponent<eng::CapsuleCollider>();
  capsule->radius = 0.15f;
  capsule->height = 1.8f;
  int touches = 0;
  car->AddImpactListener([&](VehicleControl&, const traffic::VehicleImpact& i) {
    if (i.collision.gameObject == person) ++touches;
  });
  Step(50 * 12, 0.02f);
  EXPECT_EQ(touches, 0);
  EXPECT_LT(car->speed(), 0.3f) << "waits for the way to clear";
  float front = car->transform().position().z + 2.1f;
  EXPECT_LT(front, 40.0f - 0.15f) << "stops short";
  EXPECT_GT(front, 40.0f - 8.0f) << "drove up to the person";
}

INSTANTIATE_TEST_SUITE_P(Table, AIVehicleLookAheadTest,
                         ::testing::Values(StandingCase{"pedestrian_on_the_centre", "Human", 0.0f},
                                           StandingCase{"pedestrian_0_3_kerbside", "Human", 0.3f},
                                           StandingCase{"pedestrian_0_4_towards_the_middle", "Human", -0.4f},
                                           StandingCase{"pedestrian_0_5_kerbside", "Human", 0.5f},
                                           StandingCase{"hero_0_5_towards_the_middle", "Player", -0.5f},
                                           StandingCase{"hero_0_8_kerbside", "Player", 0.8f},
                                           StandingCase{"enemy_0_8_towards_the_middle", "Enemy", -0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ways to get stuck, each with the way out the driver must find.
struct StuckCase {
  const char* name;
  bool wall;        // a wall across the lane ahead
  bool upsideDown;  // put on its roof
};

class AIVehicleStuckTest : public AIVehicleTest, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(AIVehicleStuckTest, AStuckCarGetsBackOnTheRoadAndDrivesOn) {
  const StuckCase& c = GetParam();
  Ring(5);
  AIVehicle* ai = AICar(*cells[{0, 1}], *cells[{0, 2}], LaneSide::Left);
  if (c.wall) Wall({-2.5f, 1, 26}, {6, 2, 1});  // across the car's lane, open on the other one
  if (c.upsideDown)
    ai->transform().SetPositionAndRotation(ai->transform().position() + eng::Vec3{0, 1, 0},
                                           eng::Quat::Euler(0, 0, 180));
  auto* car = ai->gameObject().GetComponent<VehicleControl>();
  float travelled = 0;
  eng::Vec3 previous = car->transform().position();
  for (int i = 0; i < 50 * 40; ++i) {
    Step(1, 0.02f);
    eng::Vec3 p = car->transform().position();
    if (i > 50 * 25) travelled += Distance(p, previous);
    previous = p;
  }
  EXPECT_GE(ai->recoveries(), 1) << c.name;
  EXPECT_GT(car->transform().up().y, 0.9f) << c.name << ": upright";
  EXPECT_GT(travelled, 40.0f) << c.name << ": driving again in the last 15 s";
  EXPECT_LT(OffRoad(car->transform().position()), 0.5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, AIVehicleStuckTest,
                         ::testing::Values(StuckCase{"wall_ahead", true, false}, StuckCase{"on_its_roof", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AIVehicleTest, OnlyTheAIStatusDrives) {
  Ring(5);
  AIVehicle* ai = AICar(*cells[{0, 1}], *cells[{0, 2}], LaneSide::Left);
  auto* car = ai->gameObject().GetComponent<VehicleControl>();
  ai->vehicleStatus = traffic::VehicleStatus::EmptyOff;
  Step(100, 0.02f);
  EXPECT_NEAR(car->speed(), 0.0f, 0.1f);
  EXPECT_EQ(ai->engineRPM(), 0.0f);
  ai->vehicleStatus = traffic::VehicleStatus::AI;
  Step(150, 0.02f);
  EXPECT_GT(car->speed(), 3.0f);
  EXPECT_GT(ai->engineRPM(), car->idleRPM - 1);
  // The hero takes over: the driver hands nothing to the car, whatever the hero's controls say.
  ai->vehicleStatus = traffic::VehicleStatus::Player;
  car->SetDriveInput({0, 0, 0, true});
  Step(20, 0.02f);
  EXPECT_TRUE(car->driveInput().handbrake);
  EXPECT_EQ(car->driveInput().throttle, 0.0f);
  // Left by the hero: parked.
  ai->vehicleStatus = traffic::VehicleStatus::EmptyOn;
  Step(200, 0.02f);
  EXPECT_NEAR(car->speed(), 0.0f, 0.1f);
}

}  // namespace
