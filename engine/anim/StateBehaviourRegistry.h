#pragma once
// The behaviour classes the animator data can name, registered by name from static initialisers
// (ENG_REGISTER_STATE_BEHAVIOUR next to the class).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/StateMachineBehaviour.h"

namespace eng {

class StateBehaviourRegistry {
 public:
  static bool Register(const std::string& name, std::function<std::unique_ptr<StateMachineBehaviour>()> create);
  static std::unique_ptr<StateMachineBehaviour> Create(const std::string& name);  // nullptr when unknown
  static bool Has(const std::string& name);
  static std::vector<std::string> Names();
};

}  // namespace eng

#define ENG_STATE_BEHAVIOUR_CAT2(a, b) a##b
#define ENG_STATE_BEHAVIOUR_CAT(a, b) ENG_STATE_BEHAVIOUR_CAT2(a, b)
// Registers a StateMachineBehaviour subclass under the name the animator data uses.
#define ENG_REGISTER_STATE_BEHAVIOUR(Type, Name)                                                \
  [[maybe_unused]] static const bool ENG_STATE_BEHAVIOUR_CAT(engStateBehaviour_, __COUNTER__) = \
      ::eng::StateBehaviourRegistry::Register(                                                  \
          Name, [] { return std::unique_ptr<::eng::StateMachineBehaviour>(new Type()); })
