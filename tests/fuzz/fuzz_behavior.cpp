// Behaviour tree files: read, build the nodes on a character and tick the tree once.
#include "engine/core/JsonText.h"
#include "engine/core/Scene.h"
#include "fuzz/FuzzSupport.h"
#include "packages/behavior/BehaviorTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Engine& engine = fuzzsupport::FuzzEngine();
  try {
    nlohmann::json j = eng::ParseJsonText(fuzzsupport::AsText(data, size), "behavior/fuzz.json");
    eng::Scene& scene = engine.NewEmptyScene("fuzz");
    eng::GameObject* g = scene.CreateGameObject("Enemy");
    auto* tree = g->AddComponent<behavior::BehaviorTree>();
    tree->LoadFromJson(j, "behavior/fuzz.json");
    tree->Tick(0.02f);
  } catch (const eng::JsonTextError&) {
  } catch (const eng::SceneDataError&) {
  } catch (const eng::MissingReferenceError&) {}
  return 0;
}
