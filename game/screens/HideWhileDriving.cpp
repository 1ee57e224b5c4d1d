/*
 * Derives the canvas group's alpha and raycast blocking afresh on every Update from whether the
 * chase camera is enabled, so no driving state is kept here that could go stale.
 */
#include "game/screens/HideWhileDriving.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/population/AIContoller.h"
#include "packages/traffic/VehicleCamera.h"

namespace game {

ENG_REGISTER_COMPONENT(HideWhileDriving, "HideWhileDriving") {}

void HideWhileDriving::Update() {
  auto* group = gameObject().GetComponent<eng::CanvasGroup>();
  if (!group) return;
  AIContoller* traffic = AIContoller::manager.Get();
  // With no traffic manager or no chase camera the hero counts as on foot, and the button shows.
  traffic::VehicleCamera* chase = traffic ? traffic->vehicleCamera.Get() : nullptr;
  bool driving = chase && chase->enabled();
  group->alpha = driving ? 0.0f : 1.0f;
  group->blocksRaycasts = !driving;
}

}  // namespace game
