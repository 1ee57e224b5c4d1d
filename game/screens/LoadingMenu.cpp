#include "game/screens/LoadingMenu.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace game {
using namespace eng;

ENG_REGISTER_COMPONENT(LoadingMenu, "LoadingMenu") {
  c.Base<BaseMenu>();
  c.Field("targetLevel", &LoadingMenu::targetLevel);
  c.Handler("SetLevel", &LoadingMenu::SetLevel);
}

void LoadingMenu::ShowActions() {
  Time::SetTimeScale(1);  // every scene change of the screen flow starts at normal speed
  SceneManager::LoadScene(targetLevel);
}

}  // namespace game
