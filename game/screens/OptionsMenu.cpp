/*
 * Start copies the stored preferences into the widgets; after that each handler writes its change
 * straight to Prefs and refreshes its own label, so there is no separate apply step. The slider
 * handlers take no argument and read the slider's current value themselves. The widget and music
 * references are used without null checks, so the scene has to set them.
 */
#include "game/screens/OptionsMenu.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Registry.h"

namespace game {
using namespace eng;

// Scene data refers to handlers by these strings, so renaming one means changing the scene as
// well.
ENG_REGISTER_COMPONENT(OptionsMenu, "OptionsMenu") {
  c.Base<BaseMenu>();
  c.Field("mainMenu", &OptionsMenu::mainMenu);
  c.Field("carSlider", &OptionsMenu::carSlider);
  c.Field("humanSlider", &OptionsMenu::humanSlider);
  c.Field("soundButtonText", &OptionsMenu::soundButtonText);
  c.Field("carCounterText", &OptionsMenu::carCounterText);
  c.Field("humanCounterText", &OptionsMenu::humanCounterText);
  c.Field("music", &OptionsMenu::music);
  c.Handler("BackToMainMenu", &OptionsMenu::BackToMainMenu);
  c.Handler("SoundButtonEvent", &OptionsMenu::SoundButtonEvent);
  c.Handler("OnCarsAmountChanged", &OptionsMenu::OnCarsAmountChanged);
  c.Handler("OnHumansAmountChanged", &OptionsMenu::OnHumansAmountChanged);
}

// Serves both the label and the stored count, so the two agree.
int TruncatedSliderValue(float value) { return static_cast<int>(std::trunc(value)); }

void OptionsMenu::Start() {
  BaseMenu::Start();
  // With nothing stored, sound counts as on. SoundButtonEvent and LevelSoundtrack use the same
  // default of 1 and have to change with it.
  if (Prefs::GetInt("sound", 1) == 1) {
    soundButtonText->text = "SOUND: ON";
    music->Play();
  } else {
    soundButtonText->text = "SOUND: OFF";
  }
  // A stored count outside a slider's range stays stored as it is until the player moves that
  // slider (placing the handles writes nothing); the counter shows what the handle shows.
  carSlider->SetValueWithoutNotify(static_cast<float>(Prefs::GetInt("maxcars", 10)));
  humanSlider->SetValueWithoutNotify(static_cast<float>(Prefs::GetInt("maxhumans", 10)));
  carCounterText->text = std::to_string(TruncatedSliderValue(carSlider->value));
  humanCounterText->text = std::to_string(TruncatedSliderValue(humanSlider->value));
}

void OptionsMenu::BackToMainMenu() {
  mainMenu->Show();
  Hide();
}

// The stored preference decides the direction, not the label or the source.
void OptionsMenu::SoundButtonEvent() {
  if (Prefs::GetInt("sound", 1) == 1) {
    Prefs::SetInt("sound", 0);
    soundButtonText->text = "SOUND: OFF";
    music->Pause();
  } else {
    Prefs::SetInt("sound", 1);
    soundButtonText->text = "SOUND: ON";
    music->Play();
  }
}

void OptionsMenu::OnCarsAmountChanged() {
  int cars = TruncatedSliderValue(carSlider->value);
  carCounterText->text = std::to_string(cars);
  // Only the whole count is kept: a handle left at 7.9 is placed at 7 by the next Start.
  Prefs::SetInt("maxcars", cars);
}

void OptionsMenu::OnHumansAmountChanged() {
  int humans = TruncatedSliderValue(humanSlider->value);
  humanCounterText->text = std::to_string(humans);
  Prefs::SetInt("maxhumans", humans);
}

}  // namespace game
