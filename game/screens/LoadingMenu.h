#pragma once
// The loading screen of the main-menu scene: the chosen level loads once it has faded in.
#include "game/screens/BaseMenu.h"

namespace game {

class LoadingMenu : public BaseMenu {
 public:
  int targetLevel = 1;  // build index of the scene to load

  void SetLevel(int level) { targetLevel = level; }
  // End of the fade-in: the level loads (at the end of this frame), replacing the menu.
  void ShowActions() override;
};

}  // namespace game
