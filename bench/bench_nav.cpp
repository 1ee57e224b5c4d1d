// Navigation: baking a city-sized mesh, and a crowd of agents walking it.
//   build/bench/bench_nav
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSystem.h"

using namespace eng;

namespace {

// A square city of `size` units with a 10 x 10 grid of buildings and 20-unit streets.
NavMeshBuildInput CityInput(float size, int perSide) {
  NavMeshBuildInput in;
  // The city is centred on the origin, so its ground runs from -h to h with its top at y 0.
  float h = size * 0.5f;
  in.AddBox({-h, -1, -h}, {h, 0, h});
  // For 400 units and 10 buildings a side the pitch is 40 and the footprint 20. The pitch must
  // stay above 20, or the boxes turn inside out.
  float pitch = size / perSide, footprint = pitch - 20.0f;
  for (int i = 0; i < perSide * perSide; ++i) {
    // The remainder picks the column and the quotient the row. With those sizes, i = 37 is column
    // 7, row 3, centred at x 100, z -60.
    float cx = -h + pitch * (i % perSide + 0.5f), cz = -h + pitch * (i / perSide + 0.5f);
    Vec3 lo{cx - footprint / 2, 0, cz - footprint / 2}, hi{cx + footprint / 2, 12, cz + footprint / 2};
    in.AddBox(lo, hi, kNavMeshNotWalkable);
    in.blockers.push_back({lo, hi});
  }
  return in;
}

void BM_BakeCity400(benchmark::State& state) {
  NavMeshBuildInput in = CityInput(400, 10);
  NavMeshBuildSettings settings;
  int tiles = 0, polys = 0;
  for (auto _ : state) {
    std::string error;
    auto asset = NavMeshBuilder::Build(in, settings, error);
    if (!asset) state.SkipWithError(error.c_str());
    tiles = asset->tileCount();
    polys = asset->polygonCount();
  }
  state.counters["tiles"] = tiles;
  state.counters["polygons"] = polys;
  state.counters["buildings"] = 100;
}
BENCHMARK(BM_BakeCity400)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Crowd100Agents10s(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine(EngineConfig{});
  Scene& scene = engine.NewEmptyScene("crowd");
  std::string error;
  auto asset = NavMeshBuilder::Build(CityInput(400, 10), NavMeshBuildSettings{}, error);
  NavMeshSystem& nav = *scene.GetSystem<NavMeshSystem>();
  nav.SetNavMesh(asset);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    GameObject* g = scene.CreateGameObject("Pedestrian");
    NavMeshHit hit;
    // The grid points fall on building corners (the first building starts at -190), so each is
    // moved to the nearest spot on the mesh within 15 units.
    NavMesh::SamplePosition({-190.0f + (i % 10) * 40, 0, -190.0f + (i / 10) * 40}, hit, 15, NavMesh::AllAreas);
    g->transform().SetPosition(hit.position);
    agents.push_back(g->AddComponent<NavMeshAgent>());
  }
  int arrivals = 0;
  long long steps = 0;
  uint32_t seed = 12345;
  // A small generator with a fixed seed, so the destinations are drawn in the same sequence every
  // run. Unsigned overflow wraps by design, and the top 24 bits divided by 2^24 give a value from
  // 0 up to but not including 1.
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0f;
  };
  int retargets = 0;
  auto retarget = [&](int, NavMeshAgent* a) {
    // A point may find no mesh nearby or be refused as a destination, so up to ten are tried. Only
    // an accepted one is counted.
    for (int attempt = 0; attempt < 10; ++attempt) {
      NavMeshHit hit;
      Vec3 p{-190 + 380 * next(), 0, -190 + 380 * next()};
      if (NavMesh::SamplePosition(p, hit, 15, NavMesh::AllAreas) && a->SetDestination(hit.position)) {
        ++retargets;
        return;
      }
    }
  };
  for (int i = 0; i < 100; ++i) retarget(i, agents[i]);
  for (auto _ : state) {
    for (int s = 0; s < 600; ++s) {  // 10 s at 60 frames a second
      // Steps navigation alone, not a whole engine frame, which keeps other systems out of the
      // timing.
      nav.Step(1.0f / 60.0f);
      ++steps;
      // An agent counts as arrived within half a unit of its goal once no path is pending. It gets
      // a new goal at once, so the crowd keeps moving.
      for (int i = 0; i < 100; ++i)
        if (!agents[i]->pathPending() && agents[i]->remainingDistance() <= 0.5f) {
          ++arrivals;
          retarget(i, agents[i]);
        }
    }
  }
  state.counters["agents"] = 100;
  // Arrivals and destinations add up over all iterations, since the crowd carries on from where
  // the last one left it.
  state.counters["arrivals"] = arrivals;
  state.counters["destinations"] = retargets;
  state.counters["on_mesh"] = static_cast<double>(
      std::count_if(agents.begin(), agents.end(), [](NavMeshAgent* a) { return a->isOnNavMesh(); }));
  benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_Crowd100Agents10s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
