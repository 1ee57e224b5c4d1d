// Scene files: parse, build every object, resolve references, adopt into a scene and start it.
#include "engine/core/JsonText.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Scene.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Engine& engine = fuzzsupport::FuzzEngine();
  try {
    nlohmann::json j = eng::ParseJsonText(fuzzsupport::AsText(data, size), "fuzz.json");
    std::vector<eng::ObjectTree> roots = eng::ObjectFactory::LoadSceneObjects(j, "fuzz.json");
    eng::Scene& scene = engine.NewEmptyScene("fuzz");
    for (eng::ObjectTree& tree : roots) scene.Adopt(std::move(tree), false);
    scene.ActivateLoaded();
  } catch (const eng::JsonTextError&) {
  } catch (const eng::SceneDataError&) {}
  return 0;
}
