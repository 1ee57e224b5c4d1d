// The game in a window when there is a display, headless otherwise: citygame_main, which the
// citygame executable (app/launch.c) loads and calls once its signal handlers are in.
#include <csignal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "app/ViewReport.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"

namespace {

// The exit status of a run ended by SIGTERM or SIGINT (128 + SIGINT, as shells report it).
constexpr int kInterruptedExit = 130;

// The run's exit status: an interrupted run exits 130 unless it already has a failure of its own.
int ExitStatus(int code) {
  if (!eng::Engine::Interrupted()) return code;
  std::cerr << "citygame: interrupted; stopped at the end of the frame (preferences are written as they change)\n";
  return code == 0 || code == 3 ? kInterruptedExit : code;
}

// The size of the game's screenshots: headless pictures are drawn at it.
constexpr int kShotWidth = 1342, kShotHeight = 754;

// Asks for the screen of the frame about to run to be written to `file`.
void CaptureThisFrame(const std::string& file) {
  eng::RenderSystem::RequestScreenCapture(file, [file](bool ok) {
    if (!ok) std::cerr << "citygame: the screenshot " << file << " could not be written\n";
  });
}

// With --report, a line of what the player's view shows every `every` seconds (flushed, so a
// test driving the window from outside reads it as it comes).
class ViewReporter {
 public:
  explicit ViewReporter(std::optional<double> every) : every_(every) {}
  void After(eng::Engine& engine, double played) {
    if (!every_ || played < next_) return;
    next_ = played + *every_;
    if (eng::Scene* s = engine.activeScene()) std::cout << app::ViewReport(*s, played) << std::endl;
  }

 private:
  std::optional<double> every_;
  double next_ = 0;
};

// Fixed frame time, as fast as the machine allows; ends after `seconds` of game time.
void RunHeadless(eng::Engine& engine, const app::Options& o) {
  double seconds = o.seconds.value_or(10.0);
  long long frames = static_cast<long long>(std::ceil(seconds / o.frameDt - 1e-6));
  if (!o.screenshot.empty()) frames = std::max(frames, 1LL);  // a picture needs one drawn frame
  ViewReporter report(o.report);
  for (long long f = 0; f < frames && !engine.quitRequested(); ++f) {
    // Only the last frames need pixels: the off-screen surface opens one frame before the
    // pictured one (so on-screen readouts show drawn figures). The frames before run with the
    // null back end (visibility and layout as usual), which is much faster.
    if (!o.screenshot.empty() && f == std::max(0LL, frames - 2) &&
        !eng::GlDevice::Open(eng::RenderMode::Offscreen, engine.config().windowWidth, engine.config().windowHeight))
      std::cerr << "citygame: no off-screen drawing is possible here; no screenshot\n";
    if (!o.screenshot.empty() && f == frames - 1) CaptureThisFrame(o.screenshot);
    engine.Frame(o.frameDt);
    report.After(engine, (f + 1) * static_cast<double>(o.frameDt));
  }
}

// Real time in a resizable window, until the window closes, the game quits or `seconds` pass. The
// platform drives the frames (in the browser, its animation frame: this function never returns).
int RunWindowed(eng::Engine& engine, const app::Options& o) {
  if (!eng::GlDevice::Get()) {
    eng::Log::Warning("no window could be opened; running headless");
    RunHeadless(engine, o);
    return ExitStatus(0);
  }
  double last = eng::platform::Now();
  double played = 0;
  long long frames = 0, settledFrames = 0;
  double settledTime = 0;
  constexpr double kSettle = 3;
  ViewReporter report(o.report);
  auto frame = [&]() {
    if (engine.quitRequested()) return false;
    bool running = eng::platform::PumpEvents();
    double now = eng::platform::Now();
    float dt = static_cast<float>(now - last);
    last = now;
    bool lastFrame = !running || (o.seconds && played + dt >= *o.seconds);
    if (lastFrame && !o.screenshot.empty()) CaptureThisFrame(o.screenshot);
    engine.Frame(dt);
    played += dt;
    report.After(engine, played);
    ++frames;
    if (played > kSettle) {
      ++settledFrames;
      settledTime += dt;
    }
    return !lastFrame;
  };
  // The first seconds upload meshes, textures and glyphs; the settled figure leaves them out.
  auto done = [&]() {
    auto fps = [](long long n, double t) { return std::to_string(t > 0 ? static_cast<int>(n / t + 0.5) : 0); };
    if (played > 0)
      eng::Log::Info("average " + fps(frames, played) + " FPS over " + std::to_string(frames) + " frames, " +
                     fps(settledFrames, settledTime) + " FPS after the first " +
                     std::to_string(static_cast<int>(kSettle)) + " s, at quality " +
                     eng::QualitySettings::Name(eng::QualitySettings::Level()));
    eng::GlDevice::Close();
    return ExitStatus(0);
  };
  return eng::platform::RunFrames(frame, done);
}

eng::EngineConfig MakeConfig(const app::Options& o, bool headless) {
  eng::EngineConfig config;
  if (o.contentDir.empty()) config.contentDirs = {CITYGAME_BAKED_CONTENT_DIR, CITYGAME_CONTENT_DIR};
  else config.contentDirs = {o.contentDir};
  config.dataDir = o.dataDir.empty() ? eng::platform::DefaultDataDir() : o.dataDir;
  config.seed = o.seed;
  config.renderMode =
      headless ? (o.screenshot.empty() ? eng::RenderMode::None : eng::RenderMode::Offscreen) : eng::RenderMode::Window;
  if (config.renderMode == eng::RenderMode::Offscreen) {
    config.windowWidth = kShotWidth;
    config.windowHeight = kShotHeight;
  }
  if (o.window) std::tie(config.windowWidth, config.windowHeight) = *o.window;
  return config;
}

// Drawing quality: the command line, else the saved preference, else chosen by the renderer
// once the device opens.
void ChooseQuality(const app::Options& o) {
  int quality = o.quality.value_or(eng::Prefs::GetInt("quality", 0));
  eng::QualitySettings::choice = quality == 1   ? eng::QualityChoice::Low
                                 : quality == 2 ? eng::QualityChoice::High
                                                : eng::QualityChoice::Auto;
}

// The scene the run starts in: a scene file, or a build index. False (after a message) when it
// cannot be loaded.
bool LoadFirstScene(eng::Engine& engine, const app::Options& o) {
  try {
    if (!o.levelFile.empty())
      engine.LoadSceneFileNow(std::filesystem::exists(o.levelFile) ? o.levelFile : eng::Content::PathOf(o.levelFile));
    else engine.LoadSceneNow(o.scene);
  } catch (const std::exception& e) {
    std::cerr << "citygame: " << e.what() << "\n";
    return false;
  }
  return true;
}

// Headless, the bot's frames of one call run for at most this long, in seconds: in the browser
// the page's animation frame calls again, so the page stays responsive between calls.
constexpr double kHeadlessCallSeconds = 0.05;

// The bot plays at the fixed frame time: headless as fast as the machine allows (several frames a
// call, none drawn), in a window in real time, one frame a call (the player's own input is
// ignored, the window can be closed). The platform drives the calls (in the browser, its animation
// frame: this function never returns there).
int RunAutoplay(eng::Engine& engine, const app::Options& o, bool headless) {
  app::Autoplay bot(engine, std::cout, o.seed);
  const double maxSeconds = o.seconds.value_or(900.0);
  ViewReporter report(o.report);
  double played = 0;
  auto step = [&]() {
    if (!bot.Step(o.frameDt, maxSeconds)) return false;
    played += o.frameDt;
    report.After(engine, played);
    return true;
  };
  const bool windowed = !headless && eng::GlDevice::Get();
  auto frame = [&]() {
    if (windowed) {
      if (!step()) return false;
      if (eng::platform::PumpEvents(false)) return true;
      bot.WindowClosed();
      return false;
    }
    double until = eng::platform::Now() + kHeadlessCallSeconds;
    do {
      if (!step()) return false;
    } while (eng::platform::Now() < until);
    return true;
  };
  auto done = [&]() {
    int code = bot.Finish(maxSeconds);
    // A picture of how the run ended (the win panel, the lose panel): two drawn frames, as in
    // headless runs, so the on-screen readouts show drawn figures.
    if (!o.screenshot.empty()) {
      if (!eng::GlDevice::Get() &&
          !eng::GlDevice::Open(eng::RenderMode::Offscreen, engine.config().windowWidth, engine.config().windowHeight))
        std::cerr << "citygame: no off-screen drawing is possible here; no screenshot\n";
      engine.Frame(o.frameDt);
      CaptureThisFrame(o.screenshot);
      engine.Frame(o.frameDt);
    }
    eng::GlDevice::Close();
    return ExitStatus(code);
  };
  return eng::platform::RunFrames(frame, done, windowed ? o.frameDt : 0.0);
}

// The run the command line asks for; its exit status.
int RunGame(int argc, char** argv) {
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
  bool headless = o.headless || !eng::platform::DisplayAvailable() || !o.script.empty();
  eng::platform::Start();

  eng::EngineConfig config = MakeConfig(o, headless);
  eng::Engine engine(config);
  ChooseQuality(o);
  // The window (or the off-screen surface) exists before the first scene so its systems draw.
  if (config.renderMode == eng::RenderMode::Window &&
      !eng::GlDevice::Open(config.renderMode, config.windowWidth, config.windowHeight))
    headless = true;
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
    return ExitStatus(runner.RunFile(o.script));
  }
  if (!LoadFirstScene(engine, o)) return 1;
  if (o.autoplay) return RunAutoplay(engine, o, headless);
  if (!headless) return RunWindowed(engine, o);
  RunHeadless(engine, o);
  return ExitStatus(0);
}

}  // namespace

// SIGTERM and SIGINT end the run at the end of the current frame, in every run mode (the
// platform's start turns SDL's own handlers off: they would only close the window). The executable caught them
// before it loaded this library; `interrupted` is its mark, set by its handler, which the engine
// reads as its own: a signal while the libraries loaded or the classes registered still ends the
// run cleanly, before its first frame. A run whose frames the platform drives reports its own end
// (in the browser this returns only for runs that need no frames of the page).
extern "C" __attribute__((visibility("default"))) int citygame_main(int argc, char** argv,
                                                                    volatile std::sig_atomic_t* interrupted) {
  eng::Engine::WatchInterruptFlag(interrupted);
  int code = RunGame(argc, argv);
  eng::platform::ReportExit(code);
  return code;
}
