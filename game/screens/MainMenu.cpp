/*
 * Answers the main menu's buttons by handing over to level select or options, or by quitting the
 * engine. Both target screens are references filled in through the registered fields.
 */
#include "game/screens/MainMenu.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Registry.h"
#include "game/screens/LevelsMenu.h"
#include "game/screens/OptionsMenu.h"

namespace game {
using namespace eng;

// Scene data binds by these strings, so renaming a C++ member must leave its string unchanged.
ENG_REGISTER_COMPONENT(MainMenu, "MainMenu") {
  c.Base<BaseMenu>();
  c.Field("levelsMenu", &MainMenu::levelsMenu);
  c.Field("optionsMenu", &MainMenu::optionsMenu);
  c.Handler("PlayButtonEvent", &MainMenu::PlayButtonEvent);
  c.Handler("OptionsButtonEvent", &MainMenu::OptionsButtonEvent);
  c.Handler("ExitButtonEvent", &MainMenu::ExitButtonEvent);
}

void MainMenu::PlayButtonEvent() {
  levelsMenu->Show();
  Hide();
}

void MainMenu::OptionsButtonEvent() {
  optionsMenu->Show();
  Hide();
}

void MainMenu::ExitButtonEvent() { Engine::Get().Quit(); }

}  // namespace game
