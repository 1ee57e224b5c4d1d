#pragma once
// The four screens of the main-menu scene: main menu, options, level select and loading. Their
// handlers are bound to the buttons and sliders in the scene data; every navigation shows the next
// screen before hiding its own, so the two fades run together.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/screens/BaseMenu.h"

namespace eng {

class LevelsMenu;
class OptionsMenu;

class MainMenu : public BaseMenu {
 public:
  Ref<LevelsMenu> levelsMenu;
  Ref<OptionsMenu> optionsMenu;

  void PlayButtonEvent();
  void OptionsButtonEvent();
  void ExitButtonEvent();  // quits; the preferences are already on disk
};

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

class LoadingMenu : public BaseMenu {
 public:
  int targetLevel = 1;  // build index of the scene to load

  void SetLevel(int level) { targetLevel = level; }
  // End of the fade-in: the level loads (at the end of this frame), replacing the menu.
  void ShowActions() override;
};

// Level buttons in level order: position j selects build index j + 1 and is usable when
// "progress" >= j. Position 0 is always usable. Locking is one way within a run of the scene.
class LevelsMenu : public BaseMenu {
 public:
  Ref<BaseMenu> mainMenu;
  Ref<LoadingMenu> loadingMenu;
  std::vector<Ref<Button>> levelButtons;

  void Show() override;
  void SelectLevel(int level);
  void BackToMainMenu();
};

// Counter text of a slider value: truncated toward zero ("7.9" reads "7").
int TruncatedSliderValue(float value);

}  // namespace eng
