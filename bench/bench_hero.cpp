// Cost of heroes built from the shipped template walking on a ground with boxes: the
// movement controller's ground probes and step checks, the orbit camera's wall rays, the
// animator monitor, the drawn-body smoothing and the aim pose, per frame of 1/60 s
// (physics included, no drawing).
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "packages/character/CharacterLocomotion.h"

namespace {

void BM_HeroesWalking(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::EngineConfig config;
  config.contentDirs = {CITYGAME_CONTENT_DIR};
  eng::Engine engine(config);
  eng::Scene& s = engine.NewEmptyScene("bench");
  auto box = [&](eng::Vec3 at, eng::Vec3 size) {
    eng::GameObject* g = s.CreateGameObject("Box");
    g->transform().SetPosition(at);
    g->transform().SetLocalScale(size);
    g->AddComponent<eng::BoxCollider>();
  };
  box({0, -0.5f, 0}, {400, 1, 400});
  for (int i = 0; i < 40; ++i) box({-100.0f + i * 5, 0.5f, 20}, {1, 1, 1});
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    eng::GameObject* h =
        eng::Instantiate(eng::TemplateRef::Named("characters/hero"), {-50.0f + i * 4, 0.02f, 0}, eng::Quat::Identity());
    h->GetComponent<character::CharacterLocomotion>()->alwaysAim = (i % 2) == 1;
  }
  eng::Input::QueueKey(eng::Key::W, true);  // every hero reads the same keyboard
  for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
  for (auto _ : state) engine.Frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
  eng::Input::Reset();
}
BENCHMARK(BM_HeroesWalking)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
