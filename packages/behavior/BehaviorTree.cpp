/*
 * Turns a JSON tree file into a tree of nodes and ticks it for one game object. Loading goes from
 * the cached document through the declared variables to a recursive node build, and every format
 * error is thrown as a SceneDataError whose text says where in the file it lies. Load() catches
 * that error, logs it and leaves the component without a root, which the update and tick paths
 * treat as nothing to run. Variables live in the component rather than in the nodes, so scene
 * data, game code and tasks share them, and they outlast a restart.
 */
#include "packages/behavior/BehaviorTree.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "packages/behavior/NodeRegistry.h"

namespace behavior {
using namespace eng;

ENG_REGISTER_RECORD(BehaviorObjectVariable, "BehaviorObjectVariable") {
  c.Field("name", &BehaviorObjectVariable::name);
  c.Field("value", &BehaviorObjectVariable::value);
}

ENG_REGISTER_COMPONENT(BehaviorTree, "BehaviorTree") {
  c.Field("treeFile", &BehaviorTree::treeFile);
  c.Field("objectVariables", &BehaviorTree::objectVariables);
  c.Field("restartWhenComplete", &BehaviorTree::restartWhenComplete);
  c.Field("tickInterval", &BehaviorTree::tickInterval);
  // What the tree is doing now, for scenarios: "Engage/Shoot, Engage/Hold distance".
  c.ReadOnly("runningTasks", [](const BehaviorTree& t) {
    std::string all;
    for (const std::string& s : t.RunningTasks()) all += (all.empty() ? "" : ", ") + s;
    return Json(all);
  });
}

namespace {

using Declared = std::map<std::string, SharedValue, std::less<>>;

// Keys that BuildNode handles itself or lets pass. They are handed to CheckAllRead because the
// node's own Load has no reason to read them.
const std::vector<std::string> kStructuralKeys = {"type", "name", "children", "child", "comment"};

// Checks and converts the "variables" block before any node is built, so nodes can be loaded
// against the declared names and types. A file without the block gives an empty map.
Declared ReadVariables(const nlohmann::json& doc, const std::string& label) {
  Declared out;
  if (!doc.contains("variables")) return out;
  const nlohmann::json& vars = doc["variables"];
  if (!vars.is_object()) throw SceneDataError(label + ": \"variables\" must be an object of {name: {type, value}}");
  for (auto it = vars.begin(); it != vars.end(); ++it) {
    std::string where = label + ": variable '" + it.key() + "'";
    const nlohmann::json& v = it.value();
    if (!v.is_object() || !v.contains("type") || !v["type"].is_string())
      throw SceneDataError(where + ": expected {\"type\": \"object\"|\"vector\"|\"float\"|\"bool\"|\"string\"}");
    std::string type = v["type"].get<std::string>();
    // A missing value becomes a JSON null, so the branches below treat "not given" and an explicit
    // null alike: the variable starts at its type's default, for instance 0 for a float.
    const nlohmann::json value = v.contains("value") ? v["value"] : nlohmann::json();
    auto bad = [&] { throw SceneDataError(where + ": the value " + eng::ShortDump(value) + " is not a " + type); };
    SharedValue sv;
    if (type == "object") {
      // A file can declare an object variable's name and type but cannot point at a scene object,
      // so the variable starts as an empty reference.
      if (!value.is_null()) throw SceneDataError(where + ": object variables are set by code, not in the file");
      sv = Ref<GameObject>();
    } else if (type == "vector") {
      Vec3 p;
      if (!value.is_null()) {
        if (!value.is_array() || value.size() != 3) bad();
        for (int i = 0; i < 3; ++i) {
          // Each element is checked before it is converted; bad() throws, so no half-read vector
          // gets out. The write below indexes from p.x and relies on x, y and z lying next to each
          // other in that order.
          if (!IsStorableFloat(value[i])) bad();
          (&p.x)[i] = value[i].get<float>();
        }
      }
      sv = p;
    } else if (type == "float") {
      if (!value.is_null() && !IsStorableFloat(value)) bad();
      sv = value.is_null() ? 0.0f : value.get<float>();
    } else if (type == "bool") {
      if (!value.is_null() && !value.is_boolean()) bad();
      sv = value.is_null() ? false : value.get<bool>();
    } else if (type == "string") {
      if (!value.is_null() && !value.is_string()) bad();
      sv = value.is_null() ? std::string() : value.get<std::string>();
    } else {
      throw SceneDataError(where + ": unknown type \"" + type + "\" (object, vector, float, bool or string)");
    }
    for (auto k = v.begin(); k != v.end(); ++k)
      if (k.key() != "type" && k.key() != "value" && k.key() != "comment")
        throw SceneDataError(where + ": unknown field '" + k.key() + "'");
    out.emplace(it.key(), std::move(sv));
  }
  return out;
}

// The deepest nesting of nodes a tree file may use (the shipped trees use 6).
constexpr int kMaxTreeDepth = 32;

// Builds one node and, through recursion, all below it. The path serves the error messages: the
// unnamed second child of the root is "root/1", and the child of a decorator there is
// "root/1/child".
std::unique_ptr<Node> BuildNode(const nlohmann::json& j, const std::string& label, const std::string& path,
                                const Declared& declared, int depth = 0) {
  std::string where = label + ": node '" + path + "'";
  // The root has depth 0, so depth 31 is the last one accepted, which makes 32 levels. The test
  // comes before any work on the node, so the recursion stays bounded whatever the file holds.
  if (depth >= kMaxTreeDepth)
    throw SceneDataError(where + ": nodes are nested deeper than " + std::to_string(kMaxTreeDepth) + " levels");
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    throw SceneDataError(where + ": a node is an object with a \"type\"");
  std::string type = j["type"].get<std::string>();
  std::unique_ptr<Node> node = NodeRegistry::Create(type);
  if (!node) throw SceneDataError(where + ": unknown node type '" + type + "'");
  node->type = type;
  where += " (" + type + ")";
  if (j.contains("name")) {
    if (!j["name"].is_string()) throw SceneDataError(where + ", field 'name': expected a string");
    node->name = j["name"].get<std::string>();
  }
  Params params(j, where, declared);
  node->Load(params);
  // Must follow Load, since only then is it known which fields the node has read.
  params.CheckAllRead(kStructuralKeys);

  using Shape = Node::Shape;
  Shape shape = node->shape();
  if (shape == Shape::Leaf && (j.contains("children") || j.contains("child")))
    throw SceneDataError(where + ": " + type + " takes no children");
  if (shape == Shape::Decorator) {
    if (!j.contains("child") || j.contains("children"))
      throw SceneDataError(where + ": " + type + " needs exactly one \"child\" node");
    node->children.push_back(BuildNode(j["child"], label, path + "/child", declared, depth + 1));
  }
  if (shape == Shape::Composite) {
    if (!j.contains("children") || !j["children"].is_array() || j["children"].empty() || j.contains("child"))
      throw SceneDataError(where + ": " + type + " needs a non-empty \"children\" array");
    const nlohmann::json& kids = j["children"];
    for (size_t i = 0; i < kids.size(); ++i) {
      // A "name" that is not a string falls back to the index here; the recursive call then
      // reports it as an error.
      std::string childName = kids[i].is_object() && kids[i].contains("name") && kids[i]["name"].is_string()
                                  ? kids[i]["name"].get<std::string>()
                                  : std::to_string(i);
      node->children.push_back(BuildNode(kids[i], label, path + "/" + childName, declared, depth + 1));
    }
  }
  return node;
}

// Tree documents are read once per name and kept while the content folders stay as they are
// (an enemy made in the middle of a wave reads no file); every component builds its own nodes
// from the document, since nodes hold per-character state.
struct TreeDocument {
  unsigned long generation;
  std::string file;  // where it was found
  nlohmann::json doc;
};
// The file is read before the map is touched, so a read that throws leaves the cache as it was.
// The reference stays valid as other names are added, but a later call after a generation change
// overwrites the same entry.
const TreeDocument& CachedDocument(const std::string& name) {
  static std::map<std::string, TreeDocument> cache;
  auto it = cache.find(name);
  if (it != cache.end() && it->second.generation == Content::Generation()) return it->second;
  std::string file = Content::PathOf(name);
  TreeDocument d{Content::Generation(), file, ObjectFactory::ReadJsonFile(file)};
  return cache.insert_or_assign(name, std::move(d)).first->second;
}

}  // namespace

void BehaviorTree::Awake() {
  // Goes before Load(), which fills in only the names still missing: a value from the scene thus
  // wins over one declared in the file.
  for (const BehaviorObjectVariable& v : objectVariables) variables_.Set(v.name, v.value);
  if (!treeFile.empty()) Load();
}

bool BehaviorTree::Load() {
  try {
    if (treeFile.empty()) throw SceneDataError("no tree file is named (field treeFile)");
    const TreeDocument& tree = CachedDocument(treeFile);
    LoadFromJson(tree.doc, tree.file);
    return true;
  } catch (const SceneDataError& e) {
    root_.reset();
    Log::Error(DataFilePrefix("treeFile") + "BehaviorTree on object '" + gameObject().name +
               "' does not run: " + e.what());
    return false;
  }
}

// All that can throw on bad data comes before the members change, so a rejected document leaves
// the present tree and variables alone. Loading again keeps the current values of variables that
// already exist.
void BehaviorTree::LoadFromJson(const nlohmann::json& doc, const std::string& label) {
  if (!doc.is_object()) throw SceneDataError(label + ": a tree file holds an object with \"root\"");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "variables" && it.key() != "root" && it.key() != "comment")
      throw SceneDataError(label + ": unknown key '" + it.key() + "'");
  if (!doc.contains("root")) throw SceneDataError(label + ": the tree has no \"root\" node");
  Declared declared = ReadVariables(doc, label);
  std::unique_ptr<Node> root = BuildNode(doc["root"], label, "root", declared);
  for (auto& [name, value] : declared)
    if (!variables_.Has(name)) variables_.Set(name, value);
  root_ = std::move(root);
  finished_ = false;
}

void BehaviorTree::SetVariableValue(const std::string& name, GameObject* object) {
  variables_.Set(name, Ref<GameObject>(object));
}
void BehaviorTree::SetVariableValue(const std::string& name, const Vec3& point) { variables_.Set(name, point); }
void BehaviorTree::SetVariableValue(const std::string& name, float value) { variables_.Set(name, value); }
void BehaviorTree::SetVariableValue(const std::string& name, bool value) { variables_.Set(name, value); }
void BehaviorTree::SetVariableValue(const std::string& name, const std::string& value) { variables_.Set(name, value); }

void BehaviorTree::Update() {
  if (!root_) return;
  // Time adds up over skipped frames and is passed on whole. With a tickInterval of 0.1 and frames
  // of 0.04 s, the third frame ticks with 0.12, and counting starts again from 0 rather than from
  // the 0.02 left over.
  sinceTick_ += Time::deltaTime();
  if (tickInterval > 0 && sinceTick_ < tickInterval) return;
  float dt = sinceTick_;
  sinceTick_ = 0;
  Tick(dt);
}

Status BehaviorTree::Tick(float deltaTime) {
  if (!root_) return Status::Failure;
  // A completed tree keeps answering with its last status, its nodes untouched, unless
  // restartWhenComplete is set. The new run then begins on the tick after the one that completed,
  // never within it.
  if (finished_) {
    if (!restartWhenComplete) return lastStatus_;
    finished_ = false;
  }
  Context c{*this, gameObject(), variables_, deltaTime};
  lastStatus_ = root_->Tick(c);
  if (lastStatus_ != Status::Running) {
    finished_ = true;
    ++completedRuns_;
  }
  return lastStatus_;
}

// Aborts the nodes with a time step of 0 and clears the finished mark, so even a tree that runs
// only once can run again. Variables and the count of completed runs are kept.
void BehaviorTree::Restart() {
  if (!root_) return;
  Context c{*this, gameObject(), variables_, 0};
  root_->Abort(c);
  finished_ = false;
}

// Running tasks are aborted when the component is switched off, rather than left half done until
// it is enabled again.
void BehaviorTree::OnDisable() { Restart(); }

std::vector<std::string> BehaviorTree::RunningTasks() const {
  std::vector<std::string> out;
  if (root_) root_->CollectRunning(out);
  return out;
}

}  // namespace behavior
