#pragma once
// Command-line options of the citygame executable.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Options {
  bool headless = false;   // forced with --headless; also when there is no display
  std::string dataDir;     // empty: the per-user data folder
  std::string contentDir;  // empty: the content folder of this build
  uint64_t seed = 1;
  int scene = 0;
  std::optional<double> seconds;  // game time after which the run ends
  float frameDt = 1.0f / 60.0f;   // headless frame time
  bool autoplay = false;
  std::string script;
  std::string levelFile;         // a scene file to start on instead of a build index (content-relative or a path)
  std::string screenshot;        // file to write what the main camera sees at the end of the run
  std::optional<int> quality;    // 0 auto, 1 low, 2 high (as the "quality" preference); unset: the preference
  std::optional<double> report;  // seconds between lines saying what the player's view shows
  std::optional<std::pair<int, int>> window;  // window size in pixels (a phone's shape on the desktop)
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: the message to print before exiting with code 2
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
