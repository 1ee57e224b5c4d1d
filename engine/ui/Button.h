#pragma once
// A pressable element that runs its click bindings when tapped.
#include <vector>

#include "engine/core/HandlerBinding.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Button : public Selectable {
 public:
  std::vector<HandlerBinding> onClick;
  // Runs the click bindings as a tap would.
  void Click();
};

}  // namespace eng
