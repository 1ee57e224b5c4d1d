#pragma once
// Writes a scene in the engine's scene JSON: sorted keys, ids only on referenced objects (and on
// those that keep the id they were loaded with), ids in a fixed traversal order, floats rounded
// to 6 decimals, defaults left out. Objects that were copied from a template are written as
// {"template": name, ...} with the fields that differ.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"

namespace citybake {

// A root written ahead of the scene's other roots: a root of the scene written from the scene, or
// object data written as it is (`asIs`). Data may stand in for a root of the scene (`root` set
// too), which is then not written again.
struct LeadingObject {
  const eng::GameObject* root = nullptr;
  nlohmann::json asIs;  // null: write `root` from the scene
};

struct SceneWriteOptions {
  std::string name;
  std::map<const eng::GameObject*, std::string> templateOf;  // template instances and their template
  int64_t firstId = 1;                                       // the first id the writer gives out
  std::vector<LeadingObject> leading;                        // written first, in this order
  // Objects that keep the id they were loaded with; it is written whether or not anything in the
  // scene refers to them, since data written as it is may. Objects written from the scene get
  // their ids from `firstId` on, the other roots' first, then those of the leading ones.
  std::map<const eng::GameObject*, int64_t> keptIds;
};

nlohmann::json WriteScene(const eng::Scene& scene, const SceneWriteOptions& options);
// The text of a scene: one line per object, stable from run to run.
std::string SceneText(const nlohmann::json& scene);
// Rounds every float in `j` to 6 decimals and turns -0 into 0.
void RoundFloats(nlohmann::json& j);

}  // namespace citybake
