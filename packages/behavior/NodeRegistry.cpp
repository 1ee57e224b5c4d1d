/*
 * Keeps a map from node name to factory, filled by Register and used by Create to build nodes.
 */
#include "packages/behavior/NodeRegistry.h"

#include <map>

namespace behavior {

namespace {
std::map<std::string, NodeRegistry::Factory>& Factories() {
  // Built on first use, so registrations made during static initialization find it ready whichever
  // source file runs first.
  static std::map<std::string, NodeRegistry::Factory> f;
  return f;
}
}  // namespace

bool NodeRegistry::Register(const std::string& name, Factory f) {
  Factories()[name] = std::move(f);
  return true;
}

std::unique_ptr<Node> NodeRegistry::Create(const std::string& name) {
  auto it = Factories().find(name);
  if (it == Factories().end()) return nullptr;
  std::unique_ptr<Node> n = it->second();
  n->type = name;
  return n;
}

std::vector<std::string> NodeRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& [n, f] : Factories()) out.push_back(n);
  return out;
}

}  // namespace behavior
