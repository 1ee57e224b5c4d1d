// City builder figures: the road-piece query, layout generation, and a whole city build with the
// town theme and the waypoint generator (what citybake does before writing files).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/population/WaypointGenerator.h"
#include "packages/city/CityLayout.h"
#include "packages/city/GridCityBuilder.h"
#include "packages/city/RoadPiece.h"

namespace {

// Times three stages of city making at several grid sizes. Town supplies the fixed settings for
// the two layout benchmarks, while BM_BuildCity sets its own fields on a builder component and
// runs the complete build in a fresh scene each iteration. The fixed seed keeps runs comparable.
city::LayoutSettings Town(int n) {
  city::LayoutSettings s;
  s.width = s.length = n;
  s.seed = 7;
  s.cityWall = true;
  s.minBlock = 2;
  s.maxBlock = 4;
  return s;
}

void BM_RoadPieceQuery(benchmark::State& state) {
  city::CellGrid g = city::GenerateLayout(Town(static_cast<int>(state.range(0))));
  for (auto _ : state)
    for (int x = 0; x < g.width(); ++x)
      for (int z = 0; z < g.length(); ++z) benchmark::DoNotOptimize(city::GetRoadPiece(g, x, z));
  // Counts cells rather than passes, so the reported rate is per query: a 128 by 128 grid gives
  // 16384 items an iteration.
  state.SetItemsProcessed(state.iterations() * g.width() * g.length());
}
BENCHMARK(BM_RoadPieceQuery)->Arg(128);

void BM_GenerateLayout(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(city::GenerateLayout(Town(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_GenerateLayout)->Arg(32)->Arg(128);

void BM_BuildCity(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::EngineConfig config;
  config.contentDirs = {CITYGAME_CONTENT_DIR};
  eng::Engine engine(config);
  city::GridCityBuilder::SetAuthoring(true);
  int n = static_cast<int>(state.range(0));
  size_t objects = 0;
  for (auto _ : state) {
    // The scene is created inside the timed loop, so its cost is part of the figure.
    eng::Scene& s = engine.NewEmptyScene("bench");
    auto* builder = s.CreateGameObject("GridTownBuilder")->AddComponent<city::GridCityBuilder>();
    builder->width = builder->length = n;
    builder->seed = 7;
    builder->cityWall = true;
    builder->maxBlock = 4;
    // The generator sits on the builder's own object and gets its templates and parent before
    // Build runs.
    auto* generator = builder->gameObject().AddComponent<game::WaypointGenerator>();
    generator->nodeTemplate = eng::TemplateRef::Named("city/traffic_node");
    generator->wayControlTemplate = eng::TemplateRef::Named("city/junction");
    generator->waypointParent = s.CreateGameObject("Waypoints");
    builder->Build();
    // Overwritten each time, so the counter shows the size of the last city and not a sum.
    objects = s.objectCount();
    eng::Log::Clear();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["cells"] = n * n;
}
BENCHMARK(BM_BuildCity)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
