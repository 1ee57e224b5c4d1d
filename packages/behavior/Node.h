#pragma once
// The pieces a behaviour tree is made of. Composites (sequence, selector, parallel),
// decorators (inverter, ...) and leaves (actions and conditions) are all nodes, registered by
// the name that tree files use:
//
//   class CanSeeTarget : public Node {            // a condition
//     std::string target;
//     void Load(Params& p) override { target = p.Variable("target"); }
//     Status OnUpdate(Context& c) override { ... return Status::Success; }
//   };
//   BT_REGISTER_NODE(CanSeeTarget, "CanSeeTarget");  // NodeRegistry.h
//
// A leaf that needs more than one frame (moving, aiming) returns Running until it is done;
// OnAbort is called when the tree stops it early (a higher branch took over, the tree was
// disabled), so it can stop its agent or release its trigger.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"
#include "packages/behavior/SharedVariables.h"

namespace behavior {

class BehaviorTree;

enum class Status { Success, Failure, Running };
const char* StatusName(Status s);

// What a node sees while it runs.
struct Context {
  BehaviorTree& tree;
  eng::GameObject& self;  // the object the tree runs on
  SharedVariables& variables;
  float deltaTime;  // seconds of scaled game time since the tree's last tick
};

// Reads a node's parameters from its JSON object; every error names the tree file, the node's
// place in the tree and the parameter. Keys a node does not read are errors (typos show up).
class Params {
 public:
  Params(const nlohmann::json& j, std::string where, const std::map<std::string, SharedValue, std::less<>>& declared)
      : j_(j), where_(std::move(where)), declared_(declared) {}

  float Float(const char* key, float fallback);
  float RequiredFloat(const char* key);
  int Int(const char* key, int fallback);
  bool Bool(const char* key, bool fallback);
  std::string String(const char* key, const std::string& fallback);
  std::string RequiredString(const char* key);
  // A value written as JSON: true/false, a number, [x, y, z], a string or null.
  SharedValue Value(const char* key);
  bool Has(const char* key) const { return j_.contains(key); }
  // The name of a shared variable the tree declares.
  std::string Variable(const char* key, bool required = true);

  [[noreturn]] void Fail(const std::string& key, const std::string& what) const;
  const std::string& where() const { return where_; }
  void CheckAllRead(const std::vector<std::string>& structural) const;

 private:
  const nlohmann::json& j_;
  std::string where_;
  const std::map<std::string, SharedValue, std::less<>>& declared_;
  std::vector<std::string> read_;
};

class Node {
 public:
  virtual ~Node() = default;

  std::string type;  // registered name
  std::string name;  // optional label from the tree file
  std::vector<std::unique_ptr<Node>> children;

  // Children allowed: leaves none, decorators exactly one, composites one or more.
  enum class Shape { Leaf, Decorator, Composite };
  virtual Shape shape() const { return Shape::Leaf; }

  virtual void Load(Params&) {}
  virtual void OnStart(Context&) {}
  virtual Status OnUpdate(Context&) = 0;
  virtual void OnEnd(Context&, Status) {}
  virtual void OnAbort(Context&) {}

  // Runs the node for one tick: OnStart when it was not running, OnUpdate, OnEnd when done.
  Status Tick(Context& c);
  // Stops a running node and its running children (OnAbort, deepest first).
  void Abort(Context& c);
  bool running() const { return running_; }
  // Names of the running leaves below and including this node ("Chase/MoveTo").
  void CollectRunning(std::vector<std::string>& out) const;

 private:
  bool running_ = false;
};

}  // namespace behavior
