#pragma once
// The options screen of the main-menu scene.
// Every navigation shows the next screen before hiding its own, so the two fades run together;
// the handlers are bound to the buttons and sliders in the scene data.
#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/screens/BaseMenu.h"

namespace game {

// Owns the player's settings: "sound" (1 on, anything else off), "maxcars" and "maxhumans".
class OptionsMenu : public BaseMenu {
 public:
  eng::Ref<BaseMenu> mainMenu;
  eng::Ref<eng::Slider> carSlider;
  eng::Ref<eng::Slider> humanSlider;
  eng::Ref<eng::Text> soundButtonText;
  eng::Ref<eng::Text> carCounterText;
  eng::Ref<eng::Text> humanCounterText;
  eng::Ref<eng::AudioSource> music;

  void Start() override;
  void BackToMainMenu();
  void SoundButtonEvent();
  void OnCarsAmountChanged();
  void OnHumansAmountChanged();
};

// Counter text of a slider value: truncated toward zero ("7.9" reads "7").
int TruncatedSliderValue(float value);

}  // namespace game
