#pragma once
// Builds object trees from scene data and copies existing trees (templates and live objects).
// Trees come back detached (root first, then its descendants depth-first) for a Scene to adopt.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace eng {

using ObjectTree = std::vector<std::unique_ptr<GameObject>>;

// The deepest nesting of objects in one file (the shipped content uses 7).
constexpr int kMaxObjectDepth = 32;
// The longest object name or tag, in characters (the shipped content's longest is 22). Every
// copy of a template carries its own name and tag, so a longer one is refused where it is read.
constexpr size_t kMaxObjectName = 200;
// The longest chain of templates that place other templates.
constexpr int kMaxTemplateChain = 16;

class ObjectFactory {
 public:
  // Reads a file holding {"objects": [...]} (a scene) or one object (a template).
  static nlohmann::json ReadJsonFile(const std::string& file);

  // Every root object of a scene file, with references resolved. With `ids`, also the objects
  // that the file gives an id, by id (a writer that keeps them needs to know which is which).
  static std::vector<ObjectTree> LoadSceneObjects(const nlohmann::json& scene, const std::string& file,
                                                  std::map<int64_t, GameObject*>* ids = nullptr);
  // One object tree (a template file), with references resolved.
  static ObjectTree LoadTree(const nlohmann::json& object, const std::string& file);
  // Copies `source` and everything below it; references inside the tree point into the copy.
  static ObjectTree Clone(const GameObject& source);

 private:
  static void BuildObject(const nlohmann::json& j, Transform* parent, ObjectTree& out, LoadContext& ctx);
  static void LoadComponents(GameObject& g, const nlohmann::json& list, LoadContext& ctx);
  static void ApplyFields(Component& c, const nlohmann::json& fields, LoadContext& ctx, bool componentEntry);
  static void RunFixups(LoadContext& ctx);
};

}  // namespace eng
