/*
 * Keeps one process-wide table from behaviour names to factory functions, filled during static
 * initialisation and read when a behaviour is created by name.
 */
#include "engine/anim/StateBehaviourRegistry.h"

#include <map>

#include "engine/core/Log.h"

namespace eng {
namespace {
// The table is built on the first call, so a registration from another source file's static
// initialiser finds it ready whatever order those initialisers run in.
std::map<std::string, std::function<std::unique_ptr<StateMachineBehaviour>()>>& Classes() {
  static std::map<std::string, std::function<std::unique_ptr<StateMachineBehaviour>()>> m;
  return m;
}
}  // namespace

bool StateBehaviourRegistry::Register(const std::string& name,
                                      std::function<std::unique_ptr<StateMachineBehaviour>()> create) {
  // emplace leaves an existing entry untouched, so the first factory stays.
  if (!Classes().emplace(name, std::move(create)).second)
    Log::Error("state behaviour '" + name + "' is registered twice; the second registration is ignored");
  return true;
}

std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::Create(const std::string& name) {
  auto it = Classes().find(name);
  return it == Classes().end() ? nullptr : it->second();
}

bool StateBehaviourRegistry::Has(const std::string& name) { return Classes().count(name) != 0; }

std::vector<std::string> StateBehaviourRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& [n, _] : Classes()) out.push_back(n);
  return out;
}

}  // namespace eng
