#pragma once
// Node classes by the name tree files use; BT_REGISTER_NODE adds one at start-up.
#include "engine/core/NamedFactory.h"
#include "packages/behavior/Node.h"

namespace behavior {

using NodeRegistry = eng::NamedFactory<Node>;

}  // namespace behavior

extern template class eng::NamedFactory<behavior::Node>;

// Registers a node class under the name tree files use.
#define BT_REGISTER_NODE(Type, Name) ENG_REGISTER_NAMED(::behavior::NodeRegistry, "behaviour tree node", Type, Name)
