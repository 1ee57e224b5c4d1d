// Physics frame cost and the overhead of the engine's ray cast over a bare Bullet ray test.
//   build/bench/bench_physics
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletAccess.h"

using namespace eng;

namespace {

// Four wheel rays a physics step, as a raycast vehicle casts them.
class WheelProbe : public Component {
 public:
  int hits = 0;
  void FixedUpdate() override {
    // With the car at height 0.9, a 1.5 long ray ends at y = -0.6 and so crosses the ground's top
    // at y = 0. The wheel offsets are added in world axes, which fits a car that is only moved and
    // not turned.
    Vec3 p = transform().position();
    const Vec3 wheels[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
    RaycastHit hit;
    for (const Vec3& w : wheels)
      if (Physics::Raycast(p + w, {0, -1, 0}, hit, 1.5f)) ++hits;
  }
};

// Drives a kinematic car round a circle so the triggers and bodies see moving traffic.
class Circler : public Component {
 public:
  float angle = 0, radius = 30;
  // Moves 0.01 rad a step, so a car at radius 20 covers 0.2 units a step and needs about 628 steps
  // for a lap.
  void FixedUpdate() override {
    angle += 0.01f;
    transform().SetPosition({radius * std::cos(angle), 0.9f, radius * std::sin(angle)});
  }
};

struct City {
  std::unique_ptr<Engine> engine;
  Scene* scene = nullptr;

  // Builds the whole world and runs one frame, so a benchmark's loop starts on a scene that has
  // already been stepped once. The positions come from the loop indices alone, which gives equal
  // arguments the same layout.
  City(int dynamicBodies, int vehicles, int triggers) {
    Log::SetEcho(false);
    EngineConfig config;
    engine = std::make_unique<Engine>(config);
    scene = &engine->NewEmptyScene("bench");
    auto box = [&](const char* name, Vec3 pos, Vec3 size) {
      GameObject* g = scene->CreateGameObject(name);
      g->transform().SetPosition(pos);
      g->AddComponent<BoxCollider>()->size = size;
      return g;
    };
    box("Ground", {0, -0.5f, 0}, {400, 1, 400});
    // A 10 by 10 grid 40 units apart with 20 unit gaps. For i = 37 the column is 7 and the row 3,
    // which gives x = 100 and z = -60.
    for (int i = 0; i < 100; ++i) box("Building", {-180.0f + (i % 10) * 40, 10, -180.0f + (i / 10) * 40}, {20, 20, 20});
    for (int i = 0; i < dynamicBodies; ++i) {
      // Ten columns, with each further ten crates 1.5 higher. The crates are 1 tall, so they start
      // with gaps of 0.5 and fall onto each other.
      GameObject* g = box("Crate", {-20.0f + (i % 10) * 4, 1.0f + (i / 10) * 1.5f, 50}, {1, 1, 1});
      g->AddComponent<Rigidbody>();
    }
    for (int i = 0; i < vehicles; ++i) {
      GameObject* car = box("Car", {0, 0.9f, 0}, {2, 1, 4});
      car->AddComponent<Rigidbody>()->isKinematic = true;
      car->AddComponent<WheelProbe>();
      auto* c = car->AddComponent<Circler>();
      // Spreads the cars along the circle: 50 cars reach 6.125 rad, just under a full turn. The
      // radii cycle through 20, 24, 28, 32 and 36.
      c->angle = i * 0.125f;
      c->radius = 20.0f + (i % 5) * 4;
    }
    for (int i = 0; i < triggers; ++i) {
      // Steps of 0.314 rad put 20 zones evenly round one turn at radius 25, where the cars
      // circling at 24 drive through them.
      GameObject* t = box("Zone", {25.0f * std::cos(i * 0.314f), 1, 25.0f * std::sin(i * 0.314f)}, {3, 2, 3});
      t->GetComponent<BoxCollider>()->isTrigger = true;
    }
    engine->Frame(0.02f);
  }
};

void BM_PhysicsFrame(benchmark::State& state) {
  City city(100, 50, 20);
  for (auto _ : state) city.engine->Frame(0.02f);  // one fixed step per frame
  // The counters are plain constants that must be kept in step with the City arguments above. The
  // 200 rays are 50 cars times 4 wheels.
  state.counters["bodies"] = 100;
  state.counters["rays_per_step"] = 200;
  state.counters["triggers"] = 20;
}
BENCHMARK(BM_PhysicsFrame)->Unit(benchmark::kMillisecond);

// Uses no random source, so the engine and the bare Bullet runs cast identical rays. Directions
// are unit length because callers multiply them by a distance. Each ray sinks at least 78 units
// over 200, more than the highest start at 21, so it passes ground level before its end.
std::vector<std::pair<Vec3, Vec3>> Rays(int n) {
  std::vector<std::pair<Vec3, Vec3>> rays;
  for (int i = 0; i < n; ++i) {
    float a = i * 0.37f, r = 10.0f + (i % 17) * 9;
    Vec3 from{r * std::cos(a), 15.0f + (i % 7), r * std::sin(a)};
    Vec3 dir = Vec3(std::cos(a * 3.1f), -0.6f, std::sin(a * 2.3f)).Normalized();
    rays.push_back({from, dir});
  }
  return rays;
}

void BM_RaycastEngine(benchmark::State& state) {
  City city(100, 0, 20);
  auto rays = Rays(1024);
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    // The mask wraps the index without a division and works only while the ray count is 1024, a
    // power of two.
    const auto& r = rays[i++ & 1023];
    hits += Physics::Raycast(r.first, r.second, hit, 200.0f);
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastEngine);

void BM_RaycastBareBullet(benchmark::State& state) {
  City city(100, 0, 20);
  btDiscreteDynamicsWorld* world = BulletAccess::World(*city.scene->GetSystem<PhysicsWorld>());
  auto rays = Rays(1024);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const auto& r = rays[i++ & 1023];
    btVector3 from(r.first.x, r.first.y, r.first.z);
    // Bullet takes two end points where the engine takes a direction and a length, so the end is
    // worked out here. That conversion is part of the measured time.
    Vec3 e = r.first + r.second * 200.0f;
    btVector3 to(e.x, e.y, e.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world->rayTest(from, to, cb);
    hits += cb.hasHit();
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastBareBullet);

// Both on the same world in one run; the counter is engine time / bare Bullet time.
void BM_RaycastOverheadRatio(benchmark::State& state) {
  City city(100, 0, 20);
  btDiscreteDynamicsWorld* world = BulletAccess::World(*city.scene->GetSystem<PhysicsWorld>());
  auto rays = Rays(4096);
  double ours = 0, bare = 0;
  size_t hits = 0;
  RaycastHit hit;
  // Each iteration times two whole batches of 4096 rays, so the three clock reads weigh almost
  // nothing per ray. Alternating the batches lets slow drifts in machine speed touch both sums
  // alike.
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& r : rays) hits += Physics::Raycast(r.first, r.second, hit, 200.0f);
    auto t1 = std::chrono::steady_clock::now();
    for (const auto& r : rays) {
      btVector3 from(r.first.x, r.first.y, r.first.z);
      Vec3 e = r.first + r.second * 200.0f;
      btVector3 to(e.x, e.y, e.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      world->rayTest(from, to, cb);
      hits += cb.hasHit();
    }
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t2 - t1).count();
  }
  benchmark::DoNotOptimize(hits);
  // Seconds over all rays cast, turned into microseconds: 0.04096 s in 10 iterations is 40,960
  // rays at 1 us each.
  state.counters["engine_us_per_ray"] = ours / (state.iterations() * rays.size()) * 1e6;
  state.counters["bullet_us_per_ray"] = bare / (state.iterations() * rays.size()) * 1e6;
  state.counters["ratio"] = ours / bare;
}
BENCHMARK(BM_RaycastOverheadRatio)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
