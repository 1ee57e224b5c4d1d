#pragma once
// The behaviour classes the animator data can name, registered by name from static initialisers
// (ENG_REGISTER_STATE_BEHAVIOUR next to the class).
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/NamedFactory.h"

namespace eng {

using StateBehaviourRegistry = NamedFactory<StateMachineBehaviour>;
extern template class NamedFactory<StateMachineBehaviour>;

}  // namespace eng

// Registers a StateMachineBehaviour subclass under the name the animator data uses.
#define ENG_REGISTER_STATE_BEHAVIOUR(Type, Name) \
  ENG_REGISTER_NAMED(::eng::StateBehaviourRegistry, "state behaviour", Type, Name)
