// The desktop's side of the platform: SDL leaves the signals to the game, the XDG data folder, the
// display from the environment, and a plain loop for the windowed frames.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/platform/Platform.h"

namespace eng::platform {

void Start() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/citygame";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/citygame";
  return "citygame-data";
}

bool DisplayAvailable() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

std::string RendererName() { return ""; }

bool ThreadsAvailable() { return true; }

// A desktop GL context stays as long as its window.
bool TakeContextRestored() { return false; }

int RunFrames(const std::function<bool()>& frame, const std::function<int()>& done, double pace) {
  auto next = std::chrono::steady_clock::now();
  while (frame()) {
    if (pace <= 0) continue;
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(pace));
    std::this_thread::sleep_until(next);
  }
  return done();
}

void LimitPixelDensity(float) {}

void ReportExit(int) {}

void DataDirChanged() {}

void OfferDownload(const std::string&) {}

}  // namespace eng::platform
