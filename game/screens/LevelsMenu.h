#pragma once
// The level select of the main-menu scene.
// Every navigation shows the next screen before hiding its own, so the two fades run together;
// the handlers are bound to the buttons and sliders in the scene data.
#include <vector>

#include "engine/ui/Button.h"
#include "game/screens/BaseMenu.h"
#include "game/screens/LoadingMenu.h"

namespace game {

// Level buttons in level order: position j selects build index j + 1 and is usable when
// "progress" >= j. Position 0 is always usable. Locking is one way within a run of the scene.
class LevelsMenu : public BaseMenu {
 public:
  eng::Ref<BaseMenu> mainMenu;
  eng::Ref<LoadingMenu> loadingMenu;
  std::vector<eng::Ref<eng::Button>> levelButtons;

  void Show() override;
  void SelectLevel(int level);
  void BackToMainMenu();
};

}  // namespace game
