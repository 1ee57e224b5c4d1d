/*
 * Runs the main-menu scene's screens, from the first button press to the level load. Level select
 * passes the chosen build index to the loading screen through targetLevel, and the loading screen
 * reads it only in ShowActions, once its fade-in ends. Settings and level progress travel through
 * Prefs rather than between the screens: options reads and writes the sound and population counts,
 * while level select only reads "progress".
 */
#include "game/screens/MenuScreens.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace eng {

ENG_REGISTER_COMPONENT(MainMenu, "MainMenu") {
  c.Base<BaseMenu>();
  c.Field("levelsMenu", &MainMenu::levelsMenu);
  c.Field("optionsMenu", &MainMenu::optionsMenu);
  c.Handler("PlayButtonEvent", &MainMenu::PlayButtonEvent);
  c.Handler("OptionsButtonEvent", &MainMenu::OptionsButtonEvent);
  c.Handler("ExitButtonEvent", &MainMenu::ExitButtonEvent);
}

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

ENG_REGISTER_COMPONENT(LevelsMenu, "LevelsMenu") {
  c.Base<BaseMenu>();
  c.Field("mainMenu", &LevelsMenu::mainMenu);
  c.Field("loadingMenu", &LevelsMenu::loadingMenu);
  c.Field("levelButtons", &LevelsMenu::levelButtons);
  c.Handler("SelectLevel", &LevelsMenu::SelectLevel);
  c.Handler("BackToMainMenu", &LevelsMenu::BackToMainMenu);
}

ENG_REGISTER_COMPONENT(LoadingMenu, "LoadingMenu") {
  c.Base<BaseMenu>();
  c.Field("targetLevel", &LoadingMenu::targetLevel);
  c.Handler("SetLevel", &LoadingMenu::SetLevel);
}

int TruncatedSliderValue(float value) { return static_cast<int>(std::trunc(value)); }

// Main menu --------------------------------------------------------------------------------------

void MainMenu::PlayButtonEvent() {
  levelsMenu->Show();
  Hide();
}

void MainMenu::OptionsButtonEvent() {
  optionsMenu->Show();
  Hide();
}

void MainMenu::ExitButtonEvent() { Engine::Get().Quit(); }

// Options ----------------------------------------------------------------------------------------

void OptionsMenu::Start() {
  BaseMenu::Start();
  // With no stored "sound" value the default of 1 applies, so a first run starts with music.
  if (Prefs::GetInt("sound", 1) == 1) {
    soundButtonText->text = "SOUND: ON";
    music->Play();
  } else {
    soundButtonText->text = "SOUND: OFF";
  }
  // Stored counts outside the sliders' ranges stay stored as they are (the counters show them)
  // until the player moves a slider; placing the handles writes nothing.
  int cars = Prefs::GetInt("maxcars", 10), humans = Prefs::GetInt("maxhumans", 10);
  // A notifying setter would run the change handlers, which write the preferences.
  carSlider->SetValueWithoutNotify(static_cast<float>(cars));
  humanSlider->SetValueWithoutNotify(static_cast<float>(humans));
  carCounterText->text = std::to_string(cars);
  humanCounterText->text = std::to_string(humans);
}

void OptionsMenu::BackToMainMenu() {
  mainMenu->Show();
  Hide();
}

void OptionsMenu::SoundButtonEvent() {
  // The stored preference is the toggle's only state, so the label, the music and the next press
  // all follow from it; a stored value such as 2 counts as off, and the press turns sound on.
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

// Reads the value from the slider itself, so carSlider must be bound before its change event can
// fire.
void OptionsMenu::OnCarsAmountChanged() {
  int cars = TruncatedSliderValue(carSlider->value);
  carCounterText->text = std::to_string(cars);
  Prefs::SetInt("maxcars", cars);
}

void OptionsMenu::OnHumansAmountChanged() {
  int humans = TruncatedSliderValue(humanSlider->value);
  humanCounterText->text = std::to_string(humans);
  Prefs::SetInt("maxhumans", humans);
}

// Level select -----------------------------------------------------------------------------------

namespace {
// The label of a level button: the text on its own object, else the first among its active
// descendants.
Text* ButtonLabel(const Button& b) {
  if (Text* t = b.gameObject().GetComponent<Text>()) return t;
  return b.gameObject().GetComponentInChildren<Text>();
}
}  // namespace

// Locks the buttons that progress or the build does not cover, on each showing. Position j loads
// build index j + 1, so a build of 4 scenes has levels at positions 0 to 2. With progress 1,
// position 1 stays usable and position 2 is locked; with progress 5, position 2 is usable but
// position 3 is still locked, having no scene.
void LevelsMenu::Show() {
  BaseMenu::Show();
  int progress = Prefs::GetInt("progress", 0);
  // A button whose level is not in this build can never be played: it stays locked too.
  int levelsInBuild = SceneManager::sceneCountInBuildSettings() - 1;
  // Starts at 1 because the first level needs no progress.
  for (size_t j = 1; j < levelButtons.size(); ++j) {
    int position = static_cast<int>(j);
    // Skipping leaves the button as the scene set it; nothing here turns interactable back on.
    if (position <= progress && position < levelsInBuild) continue;
    Button& b = levelButtons[j].Follow();
    b.interactable = false;
    // A button without a text is still locked, just not relabelled.
    if (Text* label = ButtonLabel(b)) label->text = "Locked";
  }
}

void LevelsMenu::SelectLevel(int level) {
  // Must be set before the loading screen finishes fading in, since ShowActions loads whatever
  // index it holds then.
  loadingMenu->targetLevel = level;
  loadingMenu->Show();
  Hide();
}

void LevelsMenu::BackToMainMenu() {
  mainMenu->Show();
  Hide();
}

// Loading ----------------------------------------------------------------------------------------

void LoadingMenu::ShowActions() {
  Time::SetTimeScale(1);  // every scene change of the screen flow starts at normal speed
  SceneManager::LoadScene(targetLevel);
}

}  // namespace eng
