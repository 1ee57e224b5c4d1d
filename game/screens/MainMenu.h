#pragma once
// The main menu of the main-menu scene: play (to level select), options, exit.
// Every navigation shows the next screen before hiding its own, so the two fades run together;
// the handlers are bound to the buttons and sliders in the scene data.
#include "game/screens/BaseMenu.h"

namespace game {

class LevelsMenu;
class OptionsMenu;

class MainMenu : public BaseMenu {
 public:
  eng::Ref<LevelsMenu> levelsMenu;
  eng::Ref<OptionsMenu> optionsMenu;

  void PlayButtonEvent();
  void OptionsButtonEvent();
  void ExitButtonEvent();  // quits; the preferences are already on disk
};

}  // namespace game
