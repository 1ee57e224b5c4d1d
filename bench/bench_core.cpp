// Core loop costs: a frame with 10,000 objects that each run a trivial every-frame component,
// and copying a 50-object template 1,000 times.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Spinner.h"

namespace {

// Measures per-object update cost and template copying with one small component. Both benchmarks
// attach it to their objects: the first steps 10,000 of them through engine frames, and the second
// copies a detached hierarchy into a scene. The configuration helper turns log echo off before the
// engine is constructed, because it runs as the constructor's argument.
class Spinner : public eng::Component {
 public:
  float angle = 0;
  float speed = 90;
  eng::Ref<eng::GameObject> buddy;
  void Update() override { angle += speed * 0.016f; }
};
ENG_REGISTER_COMPONENT(Spinner, "BenchSpinner") {
  c.Field("angle", &Spinner::angle);
  c.Field("speed", &Spinner::speed);
  c.Field("buddy", &Spinner::buddy);
}

eng::EngineConfig QuietConfig() {
  eng::Log::SetEcho(false);
  return eng::EngineConfig{};
}

void BM_FrameWith10kUpdatingObjects(benchmark::State& state) {
  eng::Engine engine(QuietConfig());
  eng::Scene& scene = engine.NewEmptyScene("bench");
  for (int i = 0; i < 10000; ++i) scene.CreateGameObject("o")->AddComponent<Spinner>();
  engine.Frame(1.0f / 60);  // first frames
  for (auto _ : state) engine.Frame(1.0f / 60);
  state.counters["objects"] = 10000;
}
BENCHMARK(BM_FrameWith10kUpdatingObjects)->Unit(benchmark::kMicrosecond);

void BM_Copy50ObjectTemplate1000Times(benchmark::State& state) {
  eng::Engine engine(QuietConfig());
  // A detached 50-object prototype, as a loaded template is held.
  std::vector<std::unique_ptr<eng::GameObject>> prototype;
  prototype.push_back(std::make_unique<eng::GameObject>("template"));
  eng::GameObject* root = prototype.front().get();
  eng::Transform* parent = &root->transform();
  for (int i = 1; i < 50; ++i) {
    prototype.push_back(std::make_unique<eng::GameObject>("part"));
    eng::GameObject* g = prototype.back().get();
    // Every fifth part restarts at the root and the others hang from the previous part. Parts 1 to
    // 4 form one chain, 5 to 9 the next, which gives ten branches at most five deep.
    g->transform().SetParent(i % 5 == 0 ? &root->transform() : parent, false);
    g->AddComponent<Spinner>()->buddy = root;
    parent = &g->transform();
  }
  for (auto _ : state) {
    // Timing is paused while the scene is replaced, so only the copying is measured.
    state.PauseTiming();
    eng::Scene& scene = engine.NewEmptyScene("bench");
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) eng::Instantiate(*root, {float(i), 0, 0}, eng::Quat::Identity());
    benchmark::DoNotOptimize(scene.objectCount());
  }
  // 1,000 copies of 50 objects, the root included. Change it together with either loop.
  state.counters["objects_per_iteration"] = 50000;
}
BENCHMARK(BM_Copy50ObjectTemplate1000Times)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
