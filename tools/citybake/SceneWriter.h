#pragma once
// Writes a scene in the engine's scene JSON: sorted keys, ids only on referenced objects, ids in
// a fixed traversal order, floats rounded to 6 decimals, defaults left out. Objects that were
// copied from a template are written as {"template": name, ...} with the fields that differ.
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"

namespace citybake {

struct SceneWriteOptions {
  std::string name;
  std::map<const eng::GameObject*, std::string> templateOf;  // template instances and their template
  int64_t firstId = 1;
  nlohmann::json leadingObjects = nlohmann::json::array();  // written first, as they are
};

nlohmann::json WriteScene(const eng::Scene& scene, const SceneWriteOptions& options);
// The text of a scene: one line per object, stable from run to run.
std::string SceneText(const nlohmann::json& scene);
// Rounds every float in `j` to 6 decimals and turns -0 into 0.
void RoundFloats(nlohmann::json& j);

}  // namespace citybake
