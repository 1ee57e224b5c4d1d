// Animator data: the input is the field object of an Animator component (parameters, layers,
// states, transitions), loaded on an object and started so its state machine is built.
#include "engine/core/JsonText.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Scene.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Engine& engine = fuzzsupport::FuzzEngine();
  try {
    nlohmann::json fields = eng::ParseJsonText(fuzzsupport::AsText(data, size), "animator.json");
    if (!fields.is_object()) return 0;
    fields["type"] = "Animator";
    nlohmann::json object = {{"name", "Animated"}, {"components", nlohmann::json::array({fields})}};
    eng::ObjectTree tree = eng::ObjectFactory::LoadTree(object, "animator.json");
    eng::Scene& scene = engine.NewEmptyScene("fuzz");
    scene.Adopt(std::move(tree), true);
    engine.Frame(0.02f);
  } catch (const eng::JsonTextError&) {
  } catch (const eng::SceneDataError&) {}
  return 0;
}
