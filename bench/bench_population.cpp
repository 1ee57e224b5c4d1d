// Headless frame cost of level 3 (no drawing, one thread) with the default population, 20 AI
// cars and 20 pedestrians, against the same level with the spawner switched off. Prints ms per
// frame and the ratio; 1,200 frames at 1/60 s after a second of warm-up.
// Also counts the cars awake at the end (seen by a camera, or driven): the rest should sleep.
//   build/bench/bench_population [frames] [none|cars|humans|both]   (one configuration alone, for a profiler)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "game/population/AIContoller.h"
#include "game/population/CreateAI.h"
#include "game/vehicles/VehicleOptimizer.h"

namespace {

struct Run {
  double ms = 0;
  int cars = 0, humans = 0, awake = 0;
};

Run MsPerFrame(const std::string& file, int frames, bool cars, bool humans) {
  eng::EngineConfig config;
  config.contentDirs = {CITYGAME_BAKED_CONTENT_DIR, CITYGAME_CONTENT_DIR};
  config.renderMode = eng::RenderMode::None;
  eng::Engine engine(config);
  eng::Prefs::CloseInMemory();
  eng::Prefs::SetInt("maxcars", 20);
  eng::Prefs::SetInt("maxhumans", 20);
  engine.LoadSceneFileNow(file);
  if (game::CreateAI::manager) {
    game::CreateAI::manager->createVehicles = cars;
    game::CreateAI::manager->createHumans = humans;
  }
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60);
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  Run r;
  r.ms = spent.count() / frames;
  if (game::AIContoller::manager) {
    r.cars = game::AIContoller::manager->currentVehicles;
    r.humans = game::AIContoller::manager->currentHumans;
  }
  for (game::VehicleOptimizer* o : engine.activeScene()->FindObjectsOfType<game::VehicleOptimizer>())
    if (o->awake()) ++r.awake;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 1200;
  std::string only = argc > 2 ? argv[2] : "";
  eng::Log::SetEcho(false);
  std::string file = std::string(CITYGAME_BAKED_CONTENT_DIR) + "/levels/level3.json";
  if (!only.empty()) {
    bool cars = only == "cars" || only == "both", humans = only == "humans" || only == "both";
    Run r = MsPerFrame(file, frames, cars, humans);
    std::printf("%2d cars (%d awake), %2d pedestrians  %.3f ms/frame\n", r.cars, r.awake, r.humans, r.ms);
    return 0;
  }
  std::printf("level 3, headless frame cost, no drawing, %d frames\n", frames);
  Run bare = MsPerFrame(file, frames, false, false);
  std::printf("without population          %.3f ms/frame\n", bare.ms);
  // The parts on their own show where the cost lies (cars drive while unseen until the cars'
  // own culling switches them off; unseen pedestrians sleep).
  for (auto [cars, humans] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
    Run r = MsPerFrame(file, frames, cars, humans);
    std::printf("%2d cars (%2d awake), %2d pedestrians     %.3f ms/frame  (%.2fx without)\n", r.cars, r.awake, r.humans,
                r.ms, r.ms / bare.ms);
  }
  return 0;
}
