// citygame: the game in a window when there is a display, headless otherwise.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "app/SdlInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// Fixed frame time, as fast as the machine allows; ends after `seconds` of game time.
void RunHeadless(eng::Engine& engine, const app::Options& o) {
  double seconds = o.seconds.value_or(10.0);
  long long frames = static_cast<long long>(std::ceil(seconds / o.frameDt - 1e-6));
  for (long long f = 0; f < frames && !engine.quitRequested(); ++f) engine.Frame(o.frameDt);
}

// Real time in a resizable window, until the window closes, the game quits or `seconds` pass.
int RunWindowed(eng::Engine& engine, const app::Options& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    eng::Log::Warning(std::string("no window could be opened (") + SDL_GetError() + "); running headless");
    RunHeadless(engine, o);
    return 0;
  }
  SDL_Window* window = SDL_CreateWindow("City Game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        engine.config().windowWidth, engine.config().windowHeight,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!window) {
    eng::Log::Warning(std::string("no window could be opened (") + SDL_GetError() + "); running headless");
    RunHeadless(engine, o);
    return 0;
  }
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  double played = 0;
  bool running = true;
  while (running && !engine.quitRequested()) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      app::FeedSdlEvent(e, w, h);
    }
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    engine.Frame(dt);
    played += dt;
    if (o.seconds && played >= *o.seconds) running = false;
    SDL_Delay(1);
  }
  SDL_DestroyWindow(window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  app::ParseResult parsed = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "citygame: " << parsed.error << "\n\n" << app::Usage();
    return 2;
  }
  app::Options o = parsed.options;
  if (o.help) {
    std::cout << app::Usage();
    return 0;
  }
  bool headless = o.headless || !app::DisplayAvailable() || !o.script.empty();

  eng::EngineConfig config;
  if (o.contentDir.empty()) config.contentDirs = {CITYGAME_BAKED_CONTENT_DIR, CITYGAME_CONTENT_DIR};
  else config.contentDirs = {o.contentDir};
  config.dataDir = o.dataDir.empty() ? app::DefaultDataDir() : o.dataDir;
  config.seed = o.seed;
  config.renderMode = headless ? (o.screenshot.empty() ? eng::RenderMode::None : eng::RenderMode::Offscreen)
                               : eng::RenderMode::Window;
  eng::Engine engine(config);
  try {
    engine.LoadBuildList();
  } catch (const std::exception& e) {
    std::cerr << "citygame: " << e.what() << "\n";
    return 1;
  }
  if (o.scene >= engine.sceneCount()) {
    std::cerr << "citygame: --scene " << o.scene << " is not in the build (it has " << engine.sceneCount()
              << " scenes, 0.." << engine.sceneCount() - 1 << ")\n";
    return 2;
  }

  if (!o.script.empty()) {
    app::ScenarioRunner runner(engine, o.frameDt, std::cout);
    return runner.RunFile(o.script);
  }
  try {
    engine.LoadSceneNow(o.scene);
  } catch (const std::exception& e) {
    std::cerr << "citygame: " << e.what() << "\n";
    return 1;
  }
  if (o.autoplay) eng::Log::Info("autoplay: no bot is available for this scene yet; the scene runs on its own");
  if (headless) RunHeadless(engine, o);
  else RunWindowed(engine, o);
  return 0;
}
