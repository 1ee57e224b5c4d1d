// The city workload of the Godot peer (shared/peers/godot-city), rebuilt in our engine so the
// two can be run side by side: a 400 x 400 ground, 10 x 10 blocks on a 38-unit pitch with one
// building each, N raycast cars (our VehicleControl on Bullet) each looping the square around one
// block, M pedestrians walking Detour paths to random road points within +-25, and R 60-unit ray
// casts per tick, at 60 ticks a second for 1200 measured ticks (one warm-up tick first).
//
//   build/bench/bench_traffic_city N=50 [M=..] [R=..] [SECONDS=20] [SEED=1] [DEST_RADIUS=25]
//
// Prints one line: "ours N=.. M=.. R=.. frames=1200 mean_ms=.. p50_ms=.. p95_ms=.. max_ms=.. ..."
// and a "ours-diag" line with the same sanity figures as the peer's (laps, speeds, arrivals, hits).
// A tick is one whole engine frame (physics-step callbacks, the Bullet step with the wheel rays,
// contact callbacks, every-frame callbacks, the frame's other systems), timed on the wall clock.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "packages/traffic/VehicleControl.h"

using namespace eng;

namespace {

// The peer's city.gd, number for number.
constexpr float kGround = 400, kCellPitch = 38, kBlock = 22, kCitySize = kCellPitch * 10, kLaneHalf = kBlock * 0.5f + 4;
// Walker's ground ray tests kWorldLayer alone, so whatever it should stand on must be on layer 0.
constexpr int kWorldLayer = 0, kCarLayer = 8, kPedLayer = 10;

// The grid is centred on the origin. The offset is -190 + 19 = -171, so index 0 gives -171 and
// index 9 gives +171.
Vec3 BlockCenter(int i, int j) {
  float o = -kCitySize * 0.5f + kCellPitch * 0.5f;
  return {o + kCellPitch * i, 0, o + kCellPitch * j};
}
// Heights depend on the indices alone and run from 10 to 60 in steps of 5. For block (1, 2), 7 +
// 26 + 6 = 39, 39 % 11 = 6, so it is 40 high. Colliders and navmesh input both call this, which
// keeps them in agreement.
float BuildingHeight(int i, int j) { return 10.0f + 5.0f * static_cast<float>((7 * i + 13 * j + 3 * i * j) % 11); }
// True when the point is inside the city and at least `margin` away from both its outer edge and
// any building.
bool OnRoad(float x, float z, float margin) {
  float h = kCitySize * 0.5f;
  if (std::fabs(x) > h - margin || std::fabs(z) > h - margin) return false;
  float o = -kCitySize * 0.5f;
  // Folds the point into one 38-unit cell. The second fmod keeps the result in 0..38 even when the
  // first one is negative.
  float lx = std::fmod(std::fmod(x - o, kCellPitch) + kCellPitch, kCellPitch);
  float lz = std::fmod(std::fmod(z - o, kCellPitch) + kCellPitch, kCellPitch);
  // A building covers 8..30 of its cell on each axis, and a margin of 1 widens that to 7..31. The
  // point is blocked only when both axes fall inside the band.
  float lo = (kCellPitch - kBlock) * 0.5f - margin, hi = (kCellPitch - kBlock) * 0.5f + kBlock + margin;
  return !((lx > lo && lx < hi) && (lz > lo && lz < hi));
}

// The generator holds all the state, since each call makes a fresh distribution. Results therefore
// depend only on the seed and the order of calls.
struct Rng {
  std::mt19937 gen;
  explicit Rng(unsigned seed) : gen(seed) {}
  float Range(float a, float b) { return std::uniform_real_distribution<float>(a, b)(gen); }
};

// Run totals. Nothing resets them, so path queries made during setup and whatever the warm-up
// frame adds are included in the report.
struct Stats {
  int pathQueries = 0, pathFail = 0, arrivals = 0, stuckRepaths = 0;
  long long rayCasts = 0, rayHits = 0;
};
Stats stats;
// Points at a local of main, which must set it before the first RandomNavPoint call. Spawns and
// destinations share this one sequence, so reordering those calls changes the run.
Rng* rng = nullptr;
float destRadius = 25;

// Draws points in a square around `centre`, clipped to +-189, until one is on a road and close to
// the navmesh. A very large radius therefore means the whole city.
Vec3 RandomNavPoint(const Vec3& centre, float radius) {
  float h = kCitySize * 0.5f - 1;
  float x0 = std::max(-h, centre.x - radius), x1 = std::min(h, centre.x + radius);
  float z0 = std::max(-h, centre.z - radius), z1 = std::min(h, centre.z + radius);
  for (int i = 0; i < 200; ++i) {
    float x = rng->Range(x0, x1), z = rng->Range(z0, z1);
    if (!OnRoad(x, z, 1.0f)) continue;
    NavMeshHit hit;
    // The sample may snap to another part of the mesh, so only a result near ground level and less
    // than 1 unit sideways from the drawn point counts.
    if (NavMesh::SamplePosition({x, 0, z}, hit, 2.0f, NavMesh::AllAreas) && hit.position.y < 0.5f &&
        std::hypot(hit.position.x - x, hit.position.z - z) < 1.0f)
      return hit.position;
  }
  // After 200 misses the nearest mesh point within 50 units of the centre is used instead.
  NavMeshHit hit;
  NavMesh::SamplePosition({centre.x, 0, centre.z}, hit, 50.0f, NavMesh::AllAreas);
  return hit.position;
}

// car.gd: P-control to 10 m/s (5 near corners), steering proportional to the angle to the
// next corner of the loop, switching corners within 6 units. Drives through our car control.
class LoopDriver : public Component {
 public:
  // Must hold four corners, because the index wraps with % 4.
  std::vector<Vec3> waypoints;
  // `reached` counts corners passed; the report divides it by four to get laps.
  int wp = 0, reached = 0;
  float distance = 0;
  // MakeCar sets this to the start position, so the first tick does not count a jump as distance
  // driven.
  Vec3 last;
  traffic::VehicleControl* car = nullptr;

  void FixedUpdate() override {
    Vec3 pos = transform().position();
    distance += std::hypot(pos.x - last.x, pos.z - last.z);
    last = pos;
    Vec3 to = waypoints[wp] - pos;
    to.y = 0;
    // The direction is recomputed after the switch so that this same tick already steers for the
    // new corner.
    if (to.Length() < 6.0f) {
      wp = (wp + 1) % 4;
      ++reached;
      to = waypoints[wp] - pos;
      to.y = 0;
    }
    Vec3 fwd = transform().forward();
    fwd.y = 0;
    fwd = fwd.Normalized();
    // `to` is not normalised. Both atan2 arguments scale with its length, so the angle is
    // unaffected.
    float ang = std::atan2(fwd.z * to.x - fwd.x * to.z, Dot(fwd, to));  // positive: to the right
    traffic::DriveInput in;
    // Steering is scaled to -1..1 and saturates at 0.5 rad: 0.5 * 1.2 / 0.6 = 1, while 0.25 rad
    // gives 0.5.
    in.steer = Clamp(ang * 1.2f, -0.6f, 0.6f) / 0.6f;
    float speed = Dot(FromBody(), fwd);
    // Slows down within 14 units of a corner, and also while the car still points well away from
    // the next one after a switch.
    float target = (to.Length() < 14.0f || std::fabs(ang) > 0.5f) ? 5.0f : 10.0f;
    float err = target - speed;
    // Throttle is 0.16 per m/s too slow, so it is full from an error of 6.25. Braking is 0.25 per
    // m/s too fast, full from 4.
    if (err >= 0) in.throttle = Clamp01(err * 800.0f / 5000.0f);
    else in.brake = Clamp01(-err * 10.0f / 40.0f);
    car->SetDriveInput(in);
  }
  // Needs a Rigidbody on the same object, because the lookup result is used directly.
  Vec3 FromBody() const { return gameObject().GetComponent<Rigidbody>()->velocity(); }
};

// ped.gd: walk the current path at 1.4 m/s, a new path on arrival or after 2 s without progress.
// The ground under the feet comes from one downward ray a tick (move_and_slide's floor check).
class Walker : public Component {
 public:
  NavMeshPath path;
  // Index of the corner being walked to. A value at or past the end means the path is finished.
  size_t idx = 0;
  float stuckT = 0, distance = 0;
  // Position at the last progress check, compared again two seconds later.
  Vec3 stuckRef;

  // Tries up to four destinations. A path needs at least two corners, and walking begins at index
  // 1, past the first corner.
  void NewPath() {
    Vec3 from = transform().position();
    for (int i = 0; i < 4; ++i) {
      Vec3 dest = RandomNavPoint(from, destRadius);
      ++stats.pathQueries;
      if (NavMesh::CalculatePath(from, dest, NavMesh::AllAreas, path) && path.corners.size() >= 2) {
        idx = 1;
        return;
      }
      ++stats.pathFail;
    }
    // With one corner and index 1 the path already counts as finished, so the next tick records an
    // arrival and asks again.
    path.corners = {from};
    idx = 1;
  }
  void FixedUpdate() override {
    float dt = Time::fixedDeltaTime();
    if (idx >= path.corners.size()) {
      ++stats.arrivals;
      NewPath();
    }
    Vec3 pos = transform().position();
    Vec3 h;
    // Skips every corner already within 0.35 units, possibly several in one tick. A step is only
    // 1.4 / 60 = 0.023 units, so the walker cannot jump over that radius.
    while (idx < path.corners.size()) {
      Vec3 d = path.corners[idx] - pos;
      d.y = 0;
      if (d.Length() > 0.35f) {
        h = d.Normalized() * 1.4f;
        break;
      }
      ++idx;
    }
    Vec3 next = pos + h * dt;
    RaycastHit ground;
    // The ray covers from 1 unit above the feet to 2 below. Testing only the world layer keeps
    // cars and other pedestrians from counting as floor; with no hit the height stays as it was.
    if (Physics::Raycast(next + Vec3{0, 1.0f, 0}, {0, -1, 0}, ground, 3.0f, 1u << kWorldLayer,
                         QueryTriggerInteraction::Ignore))
      next.y = ground.point.y;
    transform().SetPosition(next);
    distance += std::hypot(next.x - pos.x, next.z - pos.z);
    stuckT += dt;
    if (stuckT >= 2.0f) {
      // Free walking covers 2.8 units in two seconds, so less than 0.2 means no progress. A
      // finished path is left to the arrival branch instead.
      if (std::hypot(next.x - stuckRef.x, next.z - stuckRef.z) < 0.2f && idx < path.corners.size()) {
        ++stats.stuckRepaths;
        NewPath();
      }
      stuckT = 0;
      stuckRef = next;
    }
  }
};

// rays.gd: R casts a tick from random road points at 1..2 units high, random directions, 60 long.
class RayProbes : public Component {
 public:
  int count = 0;
  // A separate generator keeps the ray sequence independent of how many numbers the walkers draw.
  Rng own{1};
  void FixedUpdate() override {
    float h = 190;
    for (int i = 0; i < count; ++i) {
      float x = own.Range(-h, h), z = own.Range(-h, h);
      while (!OnRoad(x, z, 0.5f)) x = own.Range(-h, h), z = own.Range(-h, h);
      Vec3 from{x, own.Range(1, 2), z};
      float a = own.Range(0, 6.2831853f);
      // The horizontal part is 60 long and the vertical part at most 1, so lengths stay between 60
      // and about 60.01.
      Vec3 delta{std::cos(a) * 60.0f, own.Range(-1, 1), std::sin(a) * 60.0f};
      RaycastHit hit;
      // Every layer and triggers count here, so cars and pedestrians can be hit as well as
      // buildings.
      if (Physics::Raycast(from, delta, hit, delta.Length(), kAllLayers, QueryTriggerInteraction::Collide))
        ++stats.rayHits;
    }
    stats.rayCasts += count;
  }
};

// `centre` is the middle of the box: the ground, 1 high and placed at y = -0.5, has its top at y =
// 0. The size goes to the collider and the transform's scale is left alone.
GameObject* StaticBox(Scene& s, const std::string& name, const Vec3& centre, const Vec3& size) {
  GameObject* g = s.CreateGameObject(name);
  g->SetLayer(kWorldLayer);
  g->SetStatic(true);
  g->transform().SetPosition(centre);
  g->AddComponent<BoxCollider>()->size = size;
  return g;
}

// Repeats the boxes that main creates as colliders, so the two must change together or paths will
// not match the physical city.
NavMeshBuildInput CityNavInput() {
  NavMeshBuildInput in;
  float g = kGround * 0.5f;
  in.AddBox({-g, -1, -g}, {g, 0, g});
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      Vec3 c = BlockCenter(i, j);
      Vec3 lo{c.x - kBlock / 2, 0, c.z - kBlock / 2}, hi{c.x + kBlock / 2, BuildingHeight(i, j), c.z + kBlock / 2};
      // Each building goes in twice, as geometry marked not walkable and as a blocker volume.
      in.AddBox(lo, hi, kNavMeshNotWalkable);
      in.blockers.push_back({lo, hi});
    }
  return in;
}

traffic::VehicleControl* MakeCar(Scene& s, int k) {
  // 37 shares no factor with 100, so cars 0..99 each get a different block, spread over the city.
  // Car 1 gets 37, which is column 7, row 3; car 2 gets 74, column 4, row 7.
  int b = ((k % 100) * 37) % 100;
  Vec3 c = BlockCenter(b % 10, b / 10);
  float h = kLaneHalf;
  std::vector<Vec3> wps = {c + Vec3{h, 0, h}, c + Vec3{h, 0, -h}, c + Vec3{-h, 0, -h}, c + Vec3{-h, 0, h}};
  // Each further hundred cars starts on the next side of the loop, giving 400 distinct starts
  // before they repeat.
  int wp = (k / 100) % 4;
  // The car starts halfway along the side that leads to its first corner, facing it. For wp 0 that
  // is 15 units out on +z, heading towards +x.
  Vec3 prev = wps[(wp + 3) % 4], next = wps[wp];
  Vec3 start = (prev + next) * 0.5f + Vec3{0, 1.0f, 0};

  GameObject* car = s.CreateGameObject("Car" + std::to_string(k));
  car->SetLayer(kCarLayer);
  car->tag = "Vehicle";
  car->transform().SetPositionAndRotation(start, Quat::LookRotation((next - prev).Normalized()));
  car->AddComponent<Rigidbody>()->mass = 1000;
  car->AddComponent<BoxCollider>()->size = {1.8f, 1.0f, 4.2f};
  // Front pair first, then rear, with the +x wheel leading each pair. carWheels below keeps this
  // order.
  const Vec3 spots[4] = {{0.85f, -0.3f, 1.4f}, {-0.85f, -0.3f, 1.4f}, {0.85f, -0.3f, -1.4f}, {-0.85f, -0.3f, -1.4f}};
  GameObject* wheels[4];
  for (int i = 0; i < 4; ++i) {
    wheels[i] = s.CreateGameObject("Wheel", &car->transform());
    wheels[i]->transform().SetLocalPosition(spots[i]);
  }
  auto* control = car->AddComponent<traffic::VehicleControl>();
  control->carWheels = {wheels[0], wheels[1], wheels[2], wheels[3]};
  control->wheelRadius = 0.35f;
  control->suspensionRestLength = 0.35f;
  control->suspensionTravel = 0.3f;
  control->suspensionStiffness = 40;
  control->maxSuspensionForce = 20000;
  control->grip = 10.5f;
  // 0.6 rad matches the driver's clamp, so a steer input of 1 means exactly that wheel angle.
  control->maxSteerAngle = 0.6f * eng::kRad2Deg;
  control->steerSpeed = 1e5f;  // the peer sets the steering angle directly
  auto* driver = car->AddComponent<LoopDriver>();
  driver->waypoints = wps;
  driver->wp = wp;
  driver->last = start;
  driver->car = control;
  return control;
}

// A missing key gives the fallback. Text that is not a number gives 0, because atoi does.
int Arg(const std::map<std::string, std::string>& a, const char* key, int fallback) {
  auto it = a.find(key);
  return it == a.end() ? fallback : std::atoi(it->second.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    size_t eq = s.find('=');
    // Arguments without '=' are ignored, and a repeated key keeps its last value.
    if (eq != std::string::npos) args[s.substr(0, eq)] = s.substr(eq + 1);
  }
  // M and R follow N unless they are given.
  int n = Arg(args, "N", 50), m = Arg(args, "M", n), r = Arg(args, "R", n);
  int seconds = Arg(args, "SECONDS", 20), seed = Arg(args, "SEED", 1);
  destRadius = static_cast<float>(Arg(args, "DEST_RADIUS", 25));
  int frames = seconds * 60;

  Log::SetEcho(false);
  EngineConfig config;
  config.seed = static_cast<uint64_t>(seed);
  Engine engine(config);
  Rng mainRng(static_cast<unsigned>(seed));
  rng = &mainRng;
  // Equal to the frame time used below, so that one frame amounts to one physics step.
  Time::State().fixedDeltaTime = 1.0f / 60.0f;
  // Cars and pedestrians pass through each other, so walkers cannot block traffic.
  Physics::IgnoreLayerCollision(kCarLayer, kPedLayer);

  auto setup0 = std::chrono::steady_clock::now();
  Scene& scene = engine.NewEmptyScene("city");
  StaticBox(scene, "Ground", {0, -0.5f, 0}, {kGround, 1, kGround});
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      float h = BuildingHeight(i, j);
      Vec3 c = BlockCenter(i, j);
      StaticBox(scene, "B", {c.x, h * 0.5f, c.z}, {kBlock, h, kBlock});
    }
  NavMeshBuildSettings nav;
  nav.cellSize = 0.3f;
  nav.cellHeight = 0.2f;
  nav.agentHeight = 1.8f;
  nav.agentRadius = 0.4f;
  nav.agentClimb = 0.4f;
  nav.agentSlope = 45;
  std::string error;
  // The bake is timed on its own but is also part of the setup time.
  auto bake0 = std::chrono::steady_clock::now();
  auto mesh = NavMeshBuilder::Build(CityNavInput(), nav, error);
  double bakeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bake0).count();
  if (!mesh) {
    std::printf("ours ERROR navmesh_bake_failed %s\n", error.c_str());
    return 2;
  }
  // Must come before any RandomNavPoint or NewPath call, since both query this mesh.
  scene.GetSystem<NavMeshSystem>()->SetNavMesh(mesh);

  std::vector<traffic::VehicleControl*> cars;
  for (int k = 0; k < n; ++k) cars.push_back(MakeCar(scene, k));
  std::vector<Walker*> peds;
  std::vector<Vec3> spawns;
  for (int k = 0; k < m; ++k) {
    Vec3 sp = RandomNavPoint({}, 1000);
    // Redraws up to 50 times to keep spawns 1.5 units apart, then accepts the last point even if
    // it is closer.
    for (int t = 0; t < 50; ++t) {
      bool ok = std::none_of(spawns.begin(), spawns.end(), [&](const Vec3& q) { return Distance(q, sp) < 1.5f; });
      if (ok) break;
      sp = RandomNavPoint({}, 1000);
    }
    spawns.push_back(sp);
    GameObject* ped = scene.CreateGameObject("Ped" + std::to_string(k));
    ped->SetLayer(kPedLayer);
    ped->transform().SetPosition(sp);
    auto* body = ped->AddComponent<Rigidbody>();
    // Walker sets the position itself, so the body must not be driven by forces.
    body->isKinematic = true;
    auto* capsule = ped->AddComponent<CapsuleCollider>();
    capsule->radius = 0.35f;
    capsule->height = 1.8f;
    // Half the height, which puts the feet at the transform's origin, the point Walker places on
    // the ground.
    capsule->center = {0, 0.9f, 0};
    auto* w = ped->AddComponent<Walker>();
    w->stuckRef = sp;
    peds.push_back(w);
  }
  // A separate loop, so all spawn points are drawn from the shared generator before any
  // destination.
  for (Walker* w : peds) w->NewPath();
  GameObject* probes = scene.CreateGameObject("Rays");
  auto* rays = probes->AddComponent<RayProbes>();
  rays->count = r;
  // The offset gives the rays a different sequence from the main generator.
  rays->own = Rng(static_cast<unsigned>(seed + 7919));
  double setupS = std::chrono::duration<double>(std::chrono::steady_clock::now() - setup0).count();

  const float dt = 1.0f / 60.0f;
  engine.Frame(dt);  // warm-up
  std::vector<double> ms;
  // Reserved up front so that storing samples does not reallocate during the run.
  ms.reserve(static_cast<size_t>(frames));
  auto wall0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    engine.Frame(dt);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();

  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  double mean = 0;
  for (double v : ms) mean += v;
  // The max avoids dividing by zero when no frames were run.
  mean /= static_cast<double>(std::max<size_t>(ms.size(), 1));
  auto pct = [&](double p) {
    // Picks a sorted sample by truncated rank: with 1200 frames p50 is index 600 and p95 is index
    // 1140. The min keeps p = 1 inside the array.
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))];
  };
  std::printf(
      "ours N=%d M=%d R=%d frames=%d mean_ms=%.3f p50_ms=%.3f p95_ms=%.3f max_ms=%.3f wall_s=%.3f setup_s=%.3f "
      "bake_ms=%.1f nav_polys=%d physics=Bullet\n",
      n, m, r, frames, mean, pct(0.5), pct(0.95), sorted.empty() ? 0.0 : sorted.back(), wall, setupS, bakeMs,
      mesh->polygonCount());

  double laps = 0, speedSum = 0;
  int flipped = 0, stalled = 0;
  for (traffic::VehicleControl* c : cars) {
    auto* d = c->gameObject().GetComponent<LoopDriver>();
    laps += d->reached / 4.0;
    speedSum += d->distance / (frames / 60.0);
    // An up vector below 0.5 means the car is tilted by more than 60 degrees.
    if (c->transform().up().y < 0.5f) ++flipped;
    if (d->distance < 10) ++stalled;
  }
  double pedSpeed = 0;
  for (Walker* w : peds) pedSpeed += w->distance / (frames / 60.0);
  std::printf(
      "ours-diag N=%d car_laps_mean=%.2f car_stalled=%d car_flipped=%d car_mean_speed=%.2f ped_arrivals=%d "
      "ped_stuck_repaths=%d ped_mean_speed=%.2f path_fail=%d paths=%d ray_casts=%lld ray_hits=%lld\n",
      n, cars.empty() ? 0.0 : laps / cars.size(), stalled, flipped, cars.empty() ? 0.0 : speedSum / cars.size(),
      stats.arrivals, stats.stuckRepaths, peds.empty() ? 0.0 : pedSpeed / peds.size(), stats.pathFail,
      stats.pathQueries, stats.rayCasts, stats.rayHits);
  return 0;
}
