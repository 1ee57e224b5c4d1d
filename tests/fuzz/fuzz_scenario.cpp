// Scenario files, checked line by line as the runner does before it runs any.
#include <sstream>

#include "app/ScenarioRunner.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Engine& engine = fuzzsupport::FuzzEngine();
  std::ostringstream out;
  app::ScenarioRunner runner(engine, 0.02f, out);
  std::vector<app::ScenarioLine> lines;
  std::string error;
  runner.Parse(fuzzsupport::AsText(data, size), lines, error);
  return 0;
}
