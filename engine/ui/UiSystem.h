#pragma once
// The interface service of a scene: routes the frame's pointer events to the topmost element
// whose canvas-group chain blocks input (and presses it when it is interactable), draws the
// canvases and the Gui overlay, and implements UiDriver so scripted clicks take the same path.
#include <map>
#include <optional>

#include "engine/core/SceneSystem.h"
#include "engine/core/UiDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"

namespace eng {

class GameObject;

class UiSystem : public SceneSystem, public UiDriver {
 public:
  UiSystem();
  ~UiSystem() override;

  void ProcessInput() override;
  void DrawInterface() override;

  // UiDriver
  std::optional<Vec2> ScreenPointOf(GameObject& element) override;
  GameObject* HitTest(Vec2 point) override;
  bool SetSliderValue(GameObject& element, float value) override;

  // The element's rectangle in window pixels (origin top-left); nullopt outside a canvas.
  std::optional<UiRect> ScreenRectOf(GameObject& element) const;
  // Feeds one pointer event through the routing (ProcessInput does this for the frame's events).
  void Route(int id, int phase, Vec2 position);

 private:
  struct Press {
    Ref<Selectable> target;
  };
  std::map<int, Press> presses_;
};

// Canvas-unit rectangle of an element and the canvas it belongs to (nullptr when none).
UiRect LayoutRect(const GameObject& g, const Canvas** canvas = nullptr);
// Alpha of the group chain above (and on) `g`, and whether the chain blocks input / is interactable.
float GroupAlpha(const GameObject& g);
bool GroupBlocks(const GameObject& g);
bool GroupInteractable(const GameObject& g);

}  // namespace eng
