// Cost of a fight: frames of the combat test scene with N soldiers hunting and shooting the
// stand-in target (behaviour trees, line-of-sight rays, navigation, hit-scan shots, tracers,
// animators), and the cost of one shotgun blast of 8 traced pellets.
#include <benchmark/benchmark.h>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "packages/character/Health.h"
#include "packages/character/HitscanWeapon.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemObject.h"

namespace {

eng::EngineConfig Config() {
  eng::EngineConfig c;
  c.contentDirs = {CITYGAME_CONTENT_DIR};
  return c;
}

}  // namespace

static void BM_FightFrame(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::Engine engine(Config());
  engine.LoadSceneFileNow(eng::Content::PathOf("scenes/combattest.json"));
  eng::Scene& s = *engine.activeScene();
  if (auto* t = s.Find("Target")) t->GetComponent<character::Health>()->invincible = true;  // the fight goes on
  for (int i = 3; i < state.range(0); ++i)
    eng::Instantiate(eng::TemplateRef::Named("enemies/soldier"),
                     {-24.0f + 3.0f * static_cast<float>(i % 16), 0, 20.0f - 3.0f * static_cast<float>(i / 16)},
                     eng::Quat::Euler(0, 180, 0));
  for (int i = 0; i < 180; ++i) engine.Frame(1.0f / 60.0f);  // everyone has noticed the target
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  state.counters["enemies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FightFrame)->Arg(3)->Arg(12)->Arg(30)->Unit(benchmark::kMicrosecond);

static void BM_ShotgunBlast(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::Engine engine(Config());
  eng::Scene& s = engine.NewEmptyScene("range");
  eng::GameObject* wall = s.CreateGameObject("Wall");
  wall->transform().SetPosition({0, 1, 10});
  wall->AddComponent<eng::BoxCollider>()->size = {10, 4, 1};
  eng::GameObject* shooter = s.CreateGameObject("Shooter");
  eng::GameObject* item = s.CreateGameObject("Shotgun", &shooter->transform());
  item->AddComponent<character::ItemObject>()->itemType = "Shotgun";
  auto* gun = item->AddComponent<character::HitscanWeapon>();
  gun->bulletHoles = false;
  gun->tracers = false;
  auto* inv = shooter->AddComponent<character::Inventory>();
  inv->Pickup("Shotgun", 1);
  inv->Equip("Shotgun");
  engine.Frame(1.0f / 60.0f);
  for (auto _ : state) {
    inv->Pickup("ShotgunShells", 1);
    inv->Reload();
    gun->Fire({0, 1.5f, 0}, {0, 0, 1}, *shooter);
    state.PauseTiming();
    engine.Frame(1.0f);  // the fire rate allows the next shot
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShotgunBlast)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
