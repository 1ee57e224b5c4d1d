#pragma once
// Node classes by the name tree files use; BT_REGISTER_NODE adds one at start-up.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "packages/behavior/Node.h"

namespace behavior {

class NodeRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Node>()>;
  static bool Register(const std::string& name, Factory f);
  static std::unique_ptr<Node> Create(const std::string& name);  // nullptr when unknown
  static std::vector<std::string> Names();
};

}  // namespace behavior

#define BT_REGISTRY_CAT2(a, b) a##b
#define BT_REGISTRY_CAT(a, b) BT_REGISTRY_CAT2(a, b)
// Registers a node class under the name tree files use.
#define BT_REGISTER_NODE(Type, Name)                                               \
  [[maybe_unused]] static const bool BT_REGISTRY_CAT(btRegistered_, __COUNTER__) = \
      ::behavior::NodeRegistry::Register(Name, [] { return std::unique_ptr<::behavior::Node>(new Type()); })
