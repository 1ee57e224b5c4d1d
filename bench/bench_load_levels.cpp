// Start of each scene of the build, headless with no drawing: the scene load and its first frame
// (where the spawner fills the streets), then the next 59 frames (work spread over the first
// second shows here), each in a fresh process so that no cache of an earlier load helps. Every
// scene of the build (the menu, then each level), and level 3 also with 80 cars and 80
// pedestrians. Prints ms, best of a few runs.
//   build/bench/bench_load_levels [runs] [only]   (only: the cases whose name starts with it)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace {

struct Case {
  const char* name;
  int buildIndex;
  int population;  // most cars and most pedestrians
};

struct Start {
  double firstFrame = 0;  // ms from nothing to the end of the first frame
  double nextFrames = 0;  // ms of the 59 frames after it
};

Start Measure(const Case& c) {
  auto t0 = std::chrono::steady_clock::now();
  eng::EngineConfig config;
  config.contentDirs = {CITYGAME_BAKED_CONTENT_DIR, CITYGAME_CONTENT_DIR};
  config.renderMode = eng::RenderMode::None;
  eng::Engine engine(config);
  eng::Prefs::CloseInMemory();
  eng::Prefs::SetInt("maxcars", c.population);
  eng::Prefs::SetInt("maxhumans", c.population);
  engine.LoadBuildList();
  engine.LoadSceneNow(c.buildIndex);
  engine.Frame(1.0f / 60);
  auto t1 = std::chrono::steady_clock::now();
  for (int i = 0; i < 59; ++i) engine.Frame(1.0f / 60);
  auto t2 = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::milli>(t1 - t0).count(),
          std::chrono::duration<double, std::milli>(t2 - t1).count()};
}

// One start in a child process, so that every start begins with empty caches.
Start MeasureFresh(const Case& c) {
  int fd[2];
  if (pipe(fd) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    Start s = Measure(c);
    ssize_t written = write(fd[1], &s, sizeof s);
    _exit(written == sizeof s ? 0 : 1);
  }
  close(fd[1]);
  Start s;
  ssize_t got = read(fd[0], &s, sizeof s);
  close(fd[0]);
  waitpid(pid, nullptr, 0);
  return got == sizeof s ? s : Start{};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  std::string only = argc > 2 ? argv[2] : "";
  eng::Log::SetEcho(false);
  int scenes = 0;
  {
    eng::EngineConfig config;
    config.contentDirs = {CITYGAME_BAKED_CONTENT_DIR, CITYGAME_CONTENT_DIR};
    config.renderMode = eng::RenderMode::None;
    eng::Engine engine(config);
    engine.LoadBuildList();
    scenes = engine.sceneCount();
  }
  std::vector<std::string> names = {"menu"};
  for (int i = 1; i < scenes; ++i) names.push_back("level" + std::to_string(i));
  std::vector<Case> cases;
  for (int i = 0; i < scenes; ++i) {
    cases.push_back({names[static_cast<size_t>(i)].c_str(), i, 20});
    if (i == 3) cases.push_back({"level3 80/80", 3, 80});
  }
  std::printf("start to first frame, headless, no drawing, best of %d\n", runs);
  double level1 = 0, level3 = 0;
  for (const Case& c : cases) {
    if (std::string(c.name).rfind(only, 0) != 0) continue;
    Start best{1e30, 1e30};
    for (int r = 0; r < runs; ++r) {
      Start s = MeasureFresh(c);
      best.firstFrame = std::min(best.firstFrame, s.firstFrame);
      best.nextFrames = std::min(best.nextFrames, s.nextFrames);
    }
    std::printf("%-14s %8.1f ms to the first frame, %7.1f ms for the next 59", c.name, best.firstFrame,
                best.nextFrames);
    if (std::string(c.name) == "level1") level1 = best.firstFrame;
    if (std::string(c.name) == "level3") {
      level3 = best.firstFrame;
      if (level1 > 0) std::printf("  (%.2fx level1)", level3 / level1);
    }
    if (std::string(c.name) == "level3 80/80" && level3 > 0) std::printf("  (%.2fx level3 at 20/20)", best.firstFrame / level3);
    std::printf("\n");
  }
  return 0;
}
