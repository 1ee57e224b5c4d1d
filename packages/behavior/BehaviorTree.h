#pragma once
// Runs a behaviour tree from a content file (for example "behavior/sentry.json") on its object,
// one tick per frame (or every `tickInterval` seconds), with named shared variables that code
// sets by name:
//
//   tree->SetVariableValue("Pell", hero);            // an object
//   tree->SetVariableValue("Pell Center", heroChest);  // an object, or a point (Vec3)
//
// Tree file:
//   {"variables": {"Pell": {"type": "object"}, "Alert": {"type": "bool", "value": false}},
//    "root": {"type": "Selector", "reactive": true, "children": [ ... ]}}
// Node types are those registered with BT_REGISTER_NODE (see NodeRegistry.h). A tree that
// cannot be loaded is reported in the log (file, node and field named) and does not run.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "packages/behavior/BehaviorObjectVariable.h"
#include "packages/behavior/Node.h"
#include "packages/behavior/SharedVariables.h"

namespace behavior {

class BehaviorTree : public eng::Component {
 public:
  // Fields (scene data).
  std::string treeFile;                                 // content file of the tree
  std::vector<BehaviorObjectVariable> objectVariables;  // set when the tree is created
  bool restartWhenComplete = true;                      // start again from the root when the tree has finished
  float tickInterval = 0;                               // seconds between ticks; 0 ticks every frame

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  // Shared variables. Values set before the tree is loaded are kept; a variable the tree file
  // declares takes the file's value only when code has not set it.
  void SetVariableValue(const std::string& name, eng::GameObject* object);
  void SetVariableValue(const std::string& name, const eng::Vec3& point);
  void SetVariableValue(const std::string& name, float value);
  void SetVariableValue(const std::string& name, bool value);
  void SetVariableValue(const std::string& name, const std::string& value);
  void SetVariableValue(const std::string& name, const char* value) { SetVariableValue(name, std::string(value)); }
  const SharedValue* GetVariable(const std::string& name) const { return variables_.Find(name); }
  SharedVariables& variables() { return variables_; }

  // Loads the tree from `treeFile` now (done when the component is created); false on error.
  bool Load();
  // Builds the tree from a document; raises SceneDataError naming `label`, node and field.
  void LoadFromJson(const nlohmann::json& doc, const std::string& label);
  bool loaded() const { return root_ != nullptr; }

  // Runs one tick with `deltaTime` seconds (tests and tools; Update calls it).
  Status Tick(float deltaTime);
  Status lastStatus() const { return lastStatus_; }
  int completedRuns() const { return completedRuns_; }
  // Labels of the running leaves, e.g. {"Wait"} or {"Chase"}.
  std::vector<std::string> RunningTasks() const;
  // Stops the running branch; the next tick starts from the root.
  void Restart();

 private:
  std::unique_ptr<Node> root_;
  SharedVariables variables_;
  Status lastStatus_ = Status::Failure;
  float sinceTick_ = 0;
  int completedRuns_ = 0;
  bool finished_ = false;
};

}  // namespace behavior
