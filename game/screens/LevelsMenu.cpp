#include "game/screens/LevelsMenu.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/LoadingMenu.h"

namespace game {
using namespace eng;

ENG_REGISTER_COMPONENT(LevelsMenu, "LevelsMenu") {
  c.Base<BaseMenu>();
  c.Field("mainMenu", &LevelsMenu::mainMenu);
  c.Field("loadingMenu", &LevelsMenu::loadingMenu);
  c.Field("levelButtons", &LevelsMenu::levelButtons);
  c.Handler("SelectLevel", &LevelsMenu::SelectLevel);
  c.Handler("BackToMainMenu", &LevelsMenu::BackToMainMenu);
}

namespace {
// The label of a level button: the text on its own object, else the first among its active
// descendants.
Text* ButtonLabel(const Button& b) {
  if (Text* t = b.gameObject().GetComponent<Text>()) return t;
  return b.gameObject().GetComponentInChildren<Text>();
}
}  // namespace

void LevelsMenu::Show() {
  BaseMenu::Show();
  int progress = Prefs::GetInt("progress", 0);
  // The menu scene holds one button per level of the build (LevelsTest checks it), so every
  // button locked here opens once its level's predecessor is won.
  for (size_t j = 1; j < levelButtons.size(); ++j) {
    if (static_cast<int>(j) <= progress) continue;
    Button& b = levelButtons[j].Follow();
    b.interactable = false;
    if (Text* label = ButtonLabel(b)) label->text = "Locked";
  }
}

void LevelsMenu::SelectLevel(int level) {
  loadingMenu->targetLevel = level;
  loadingMenu->Show();
  Hide();
}

void LevelsMenu::BackToMainMenu() {
  mainMenu->Show();
  Hide();
}

}  // namespace game
