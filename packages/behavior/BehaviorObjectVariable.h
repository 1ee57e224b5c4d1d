#pragma once
// An object variable of a behaviour tree as scene data writes it; BehaviorTree registers the
// record.
#include <string>

#include "engine/core/Object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace behavior {

// An object variable given in scene data (a guard's post, a patrol point, a fixed target).
struct BehaviorObjectVariable {
  std::string name;
  eng::Ref<eng::GameObject> value;
};

}  // namespace behavior
