#pragma once
// The options screen of the main-menu scene.
// Every navigation shows the next screen before hiding its own, so the two fades run together;
// the handlers are bound to the buttons and sliders in the scene data.
#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/screens/BaseMenu.h"

namespace game {
using namespace eng;

// Owns the player's settings: "sound" (1 on, anything else off), "maxcars" and "maxhumans".
class OptionsMenu : public BaseMenu {
 public:
  Ref<BaseMenu> mainMenu;
  Ref<Slider> carSlider;
  Ref<Slider> humanSlider;
  Ref<Text> soundButtonText;
  Ref<Text> carCounterText;
  Ref<Text> humanCounterText;
  Ref<AudioSource> music;

  void Start() override;
  void BackToMainMenu();
  void SoundButtonEvent();
  void OnCarsAmountChanged();
  void OnHumansAmountChanged();
};

// Counter text of a slider value: truncated toward zero ("7.9" reads "7").
int TruncatedSliderValue(float value);

}  // namespace game
