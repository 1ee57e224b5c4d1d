// Level recipes, read and checked as citybake does before it builds anything.
#include "fuzz/FuzzSupport.h"
#include "packages/city/CityTheme.h"
#include "tools/citybake/Recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEngine();
  try {
    citybake::ParseRecipe(fuzzsupport::AsText(data, size), "recipes/fuzz.json");
  } catch (const city::CityDataError&) {}
  return 0;
}
