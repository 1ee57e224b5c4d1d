/*
 * Polls the driving state every frame and writes it to the canvas group, leaving the object active
 * so that this update can bring it back.
 */
#include "game/screens/HideWhileDriving.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/population/AIContoller.h"

namespace game {

ENG_REGISTER_COMPONENT(HideWhileDriving, "HideWhileDriving") {}

void HideWhileDriving::Update() {
  auto* group = gameObject().GetComponent<eng::CanvasGroup>();
  if (!group) return;
  bool driving = AIContoller::DrivenCar() != nullptr;
  group->alpha = driving ? 0.0f : 1.0f;
  group->blocksRaycasts = !driving;
}

}  // namespace game
