// Template files: one object tree, then a copy of it as the game places templates.
#include "engine/core/JsonText.h"
#include "engine/core/ObjectFactory.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEngine();
  try {
    nlohmann::json j = eng::ParseJsonText(fuzzsupport::AsText(data, size), "templates/fuzz.json");
    eng::ObjectTree tree = eng::ObjectFactory::LoadTree(j, "templates/fuzz.json");
    eng::ObjectTree copy = eng::ObjectFactory::Clone(*tree.front());
  } catch (const eng::JsonTextError&) {
  } catch (const eng::SceneDataError&) {}
  return 0;
}
