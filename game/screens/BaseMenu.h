#pragma once
// A screen panel that fades in and out on real time (so it works while the game is paused) and
// switches whether it takes touches. Hidden screens stay active at alpha 0 and let touches
// through; a screen takes touches only once its fade-in has finished.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

class BaseMenu : public eng::Component {
 public:
  float fadeSpeed = 0.2f;   // seconds of real time for a fade in or out
  eng::Ref<eng::CanvasGroup> menuCG;  // the canvas group on this object, found on the first frame

  void Start() override;

  // Fades in, then ShowActions().
  virtual void Show();
  // Stops taking touches at once, then fades out.
  virtual void Hide();
  // End of the fade-in: the screen takes touches.
  virtual void ShowActions();

 private:
  void FadeTo(float alpha, bool thenShowActions);
  eng::Tween fade_;  // the running fade, replaced by the next one
};

}  // namespace game
