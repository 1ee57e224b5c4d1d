// City theme files: markers and their visuals, rules and offsets.
#include "fuzz/FuzzSupport.h"
#include "packages/city/CityTheme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEngine();
  try {
    city::CityTheme::Parse(fuzzsupport::AsText(data, size), "themes/fuzz.json");
  } catch (const city::CityDataError&) {}
  return 0;
}
