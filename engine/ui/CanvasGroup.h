#pragma once
// Fades and locks a whole panel: its alpha and flags apply to everything below it.
#include "engine/core/Component.h"

namespace eng {

class CanvasGroup : public Component {
 public:
  float alpha = 1;  // [0, 1], multiplies nested groups and graphics
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace eng
