// Headless frame cost, no drawing, 20 cars and 20 pedestrians: each shipped level and level 3's
// mission on a city of four times the area (its own spawner and navigation mesh), 1,200 frames
// at 1/60 s after a second of warm-up. Prints ms per frame, each shipped level's against level 1
// and the wide city's against level 3.
//   build/bench/bench_frame [frames] [only]   (only: run the levels whose name starts with it)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Template.h"

namespace {

struct Level {
  std::string name;
  std::string file;
};

double MsPerFrame(const std::string& file, int frames) {
  eng::EngineConfig config;
  // The benchmark's own folder first: the wide city's navigation mesh is baked there.
  config.contentDirs = {BENCH_CONTENT_DIR, CITYGAME_BAKED_CONTENT_DIR, CITYGAME_CONTENT_DIR};
  config.renderMode = eng::RenderMode::None;
  eng::Engine engine(config);
  eng::Prefs::CloseInMemory();
  eng::Prefs::SetInt("maxcars", 20);
  eng::Prefs::SetInt("maxhumans", 20);
  engine.LoadSceneFileNow(file);
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60);
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  std::printf("  (%zu objects)", engine.activeScene()->objectCount());
  return spent.count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 1200;
  std::string only = argc > 2 ? argv[2] : "";
  eng::Log::SetEcho(false);
  std::string baked = CITYGAME_BAKED_CONTENT_DIR;
  std::vector<Level> levels;
  for (int n = 1; n <= 6; ++n)
    levels.push_back({"level" + std::to_string(n), baked + "/levels/level" + std::to_string(n) + ".json"});
  levels.push_back({"level3, 4x area", std::string(BENCH_CONTENT_DIR) + "/levels/level3_wide.json"});
  std::printf("headless frame cost, no drawing, %d frames\n", frames);
  double first = 0, third = 0;
  for (const Level& l : levels) {
    if (!only.empty() && l.name.rfind(only, 0) != 0) continue;
    std::printf("%-16s", l.name.c_str());
    double ms = MsPerFrame(l.file, frames);
    std::printf("  %.3f ms/frame", ms);
    bool wide = l.name == "level3, 4x area";
    if (l.name == "level1") first = ms;
    else if (!wide && first > 0) std::printf("  (%.2fx level1)", ms / first);
    if (l.name == "level3") third = ms;
    if (wide && third > 0) std::printf("  (%.2fx level3)", ms / third);
    std::printf("\n");
  }
  return 0;
}
