#pragma once
// citybake's pipeline: recipe -> city (builder, dressing rules, waypoint generator inside the
// builder's notifications) -> level scene, navigation geometry, report and map.
#include <iosfwd>
#include <string>

namespace citybake {

struct BakeOptions {
  std::string recipe;
  std::string outDir;
  std::string reportFile;  // empty: no report
  std::string mapFile;     // empty: no map
  std::string contentDir;  // where templates and themes are read
  bool progress = false;   // progress lines on the error stream
};

struct BakeSummary {
  int cells = 0, objects = 0, trafficNodes = 0, junctions = 0, navPolygons = 0;
  bool navBaked = false;
  double seconds = 0;
  std::string sceneFile;
};

// Returns 0 on success, 1 for bad input (nothing written), 2 when writing failed.
int RunBake(const BakeOptions& options, std::ostream& out, std::ostream& err, BakeSummary* summary = nullptr);

}  // namespace citybake
