/*
 * Converts the drag of one claimed pointer into a look change for the current frame. Update clears
 * delta_, then adds up that pointer's moves, with last_ carrying the position from event to event
 * and across frames. Readers find enabled areas through All().
 */
#include "packages/character/TouchLookArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiRect.h"
#include "packages/character/TouchControlSupport.h"

namespace character {
using namespace eng;
using namespace touch;

const std::vector<TouchLookArea*>& TouchLookArea::All() { return Live<TouchLookArea>(); }
void TouchLookArea::OnEnable() { AddLive(this); }
void TouchLookArea::OnDisable() {
  // Forgets the drag, so the area needs a new Down after it is enabled again.
  pointer_ = -1;
  delta_ = {};
  RemoveLive(this);
}

void TouchLookArea::Update() {
  delta_ = {};
  for (const PointerEvent& e : Input::PointerEvents()) {
    if (pointer_ < 0 && e.phase == PointerPhase::Down && e.id != 0 && !Input::IsPointerConsumed(e.id)) {
      std::optional<UiRect> r = TouchControlRect(gameObject());
      if (r && r->Contains(e.position)) {
        pointer_ = e.id;
        // Starting from the touch point makes the first move relative, so the view does not jump.
        last_ = e.position;
      }
      continue;
    }
    if (e.id != pointer_) continue;
    Vec2 d = e.position - last_;
    last_ = e.position;
    delta_ += Vec2{d.x, d.y} * sensitivity;
    // Comes after the sum, so movement carried by the Up event still counts.
    if (e.phase == PointerPhase::Up) pointer_ = -1;
  }
}

ENG_REGISTER_COMPONENT(TouchLookArea, "TouchLookArea") { c.Field("sensitivity", &TouchLookArea::sensitivity); }

}  // namespace character
