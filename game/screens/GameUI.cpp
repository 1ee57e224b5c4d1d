/*
 * Runs the level's interface: pausing, the driving readouts, the end of the mission and the ways
 * out of the level. Update polls the pause keys and the driven car each frame and switches between
 * the walking and driving controls. OnGameOver takes the first result and leads to an end panel
 * or, after a loss that may be continued, to a timed offer paid by a video. The routes out share
 * BeginSceneChange or CleanScene, which clear the tagged people before the next scene loads. Time
 * scale and listener volume are static state that outlives the scene, so the code sets them
 * explicitly at these transitions.
 */
#include "game/screens/GameUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/mission/GameController.h"
#include "game/population/AIContoller.h"
#include "game/screens/BaseMenu.h"
#include "game/screens/DialNeedle.h"
#include "packages/ads/AdsMediation.h"
#include "packages/character/OrbitCamera.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/VehicleControl.h"

namespace game {

eng::GameObject* GameUI::instPlayerIcon = nullptr;

namespace {
// Fades a group's alpha after `delay` seconds. The tween's functions hold `g` by reference, so the
// group must outlive the fade.
void FadeAlpha(eng::CanvasGroup& g, float to, float duration, float delay, bool realTime) {
  eng::Tween t = eng::Tween::To(
      g, [&g] { return g.alpha; }, [&g](float a) { g.alpha = a; }, to, duration);
  t.SetDelay(delay).SetRealTime(realTime);
}

// A player who has never touched the setting has sound: a missing key counts as 1.
bool SoundOn() { return eng::Prefs::GetInt("sound", 1) == 1; }
}  // namespace

void GameUI::Start() {
  // Pausing leaves the static volume at 0, so a level restarted from the pause panel gets its
  // sound back here.
  eng::AudioListener::volume = SoundOn() ? 1.0f : 0.0f;
  // The key is used up by this one level: deleting it lets a later level offer a continue again,
  // while clearing `canContinue` sends a loss in this one straight to the lose panel.
  if (eng::Prefs::HasKey("continue")) {
    eng::Prefs::DeleteKey("continue");
    canContinue = false;
  }
  if (eng::Scene* scene = gameObject().scene()) player = scene->FindWithTag("Player");
  if (AIContoller* traffic = AIContoller::manager.Get())
    if (character::OrbitCamera* orbit = traffic->playerCamera.Get()) camera = &orbit->gameObject();
}

void GameUI::Update() {
  // Escape or P pauses and resumes, as the pause and resume buttons do; not under a lose or win
  // panel or the continue offer, whose own buttons lead on.
  // A hidden window (a phone locked, a call came) pauses, under the same conditions.
  bool paused = panels.pausePanel && panels.pausePanel->activeSelf();
  // The `paused` term comes first so that a pause can always be ended, even when the game is over
  // and a new one would be refused.
  bool mayPause = panels.pausePanel && (paused || !isGameOver || freeWalk_);
  if (eng::Input::GetKeyDown(eng::Key::Escape) || eng::Input::GetKeyDown(eng::Key::P)) {
    if (mayPause) SetPaused(!paused);
  } else if (eng::Input::WindowHidden() && mayPause && !paused) {
    SetPaused(true);
  }
  // Asked for every frame, so getting in or out of a car needs no event to swap the controls.
  eng::GameObject* car = AIContoller::DrivenCar();
  bool drives = car != nullptr;
  if (drives) {
    ShowVehicleUI(*car);
    if (panels.vehicleControl) panels.vehicleControl->SetActive(true);
    if (panels.playerControl) SetPlayerControlsEnabled(false);
  } else {
    if (panels.vehicleControl) panels.vehicleControl->SetActive(false);
    if (panels.playerControl) SetPlayerControlsEnabled(true);
  }
  if (panels.tachometer) panels.tachometer->SetActive(drives);
}

// The needle angle follows the driven car's engine.
void GameUI::ShowVehicleUI(eng::GameObject& car) {
  AIVehicleComponent = car.GetComponent<traffic::AIVehicle>();
  // 20 rpm make one degree: a standing engine gives -175, 3500 rpm give 0, and from 5300 rpm the
  // needle rests at its stop of 90. The driven car must carry an AIVehicle.
  thisAngle = std::clamp(AIVehicleComponent->engineRPM() / 20.0f - 175.0f, -180.0f, 90.0f);
  ShowReadouts(car);
}

// Speed in km/h, the gear ("R" backwards, "N" in neutral), the needle at `thisAngle`, and the
// shift bar filling up towards the gearbox's shift point.
void GameUI::ShowReadouts(eng::GameObject& car) {
  auto* control = car.GetComponent<traffic::VehicleControl>();
  if (!control) return;
  if (eng::Text* speed = vehicleUI.speedText.Get()) {
    char text[32];
    // The speed is in metres per second, and its sign is dropped because the gear already shows
    // reversing: -5 reads "18".
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(std::fabs(control->speed()) * 3.6f)));
    speed->text = text;
  }
  int gear = control->currentGear();
  if (eng::Text* gearText = vehicleUI.gearText.Get())
    gearText->text = gear < 0 ? "R" : gear == 0 ? "N" : std::to_string(gear);
  // Only the angle is handed over; DialNeedle lays out the needle in its own Update.
  if (eng::Image* needle = vehicleUI.tachometerNeedle.Get())
    if (auto* dial = needle->gameObject().GetComponent<DialNeedle>()) dial->angle = thisAngle;
  if (eng::Image* bar = vehicleUI.barShiftGUI.Get()) {
    // The lower bound of 1 keeps a shift point of zero from dividing by zero. At 4500 rpm with a
    // shift point of 6000 the share is 0.75, so the bar's right anchor stands at three quarters of
    // its parent and stays green; above 0.9 it turns red.
    float share = std::clamp(control->motorRPM() / std::max(1.0f, control->shiftUpRPM), 0.0f, 1.0f);
    if (auto* rect = bar->gameObject().GetComponent<eng::RectTransform>()) rect->anchorMax.x = share;
    bar->color = share > 0.9f ? eng::Color{0.95f, 0.3f, 0.2f, 1} : eng::Color{0.35f, 0.85f, 0.45f, 1};
  }
}

// Hides the controls through their canvas group and leaves the object active. Alpha alone would
// leave invisible controls that still catch touches, so both values change together.
void GameUI::SetPlayerControlsEnabled(bool enabled) {
  auto* group = panels.playerControl->GetComponent<eng::CanvasGroup>();
  if (!group) throw eng::MissingReferenceError("the player controls have no canvas group", &panels.playerControl);
  group->alpha = enabled ? 1.0f : 0.0f;
  group->blocksRaycasts = enabled;
}

// Works on the button, panel, sound and clock together, so that they can't disagree. The panel's
// active state is itself the record of being paused, which Update and PlayHeld read back.
void GameUI::SetPaused(bool paused) {
  pauseButton->interactable = !paused;
  panels.pausePanel->SetActive(paused);
  if (paused) {
    eng::AudioListener::volume = 0.0f;
    eng::Time::SetTimeScale(0);
  } else {
    // With sound switched off in the settings the volume is left at 0 when play resumes.
    if (SoundOn()) eng::AudioListener::volume = 1.0f;
    eng::Time::SetTimeScale(1);
  }
}

// End of the mission ----------------------------------------------------------------------------

void GameUI::OnGameOver(bool won, float delay) {
  // Only the first result counts, so a hero who dies after winning doesn't bring up the lose
  // panel.
  if (isGameOver) return;
  isGameOver = true;
  if (!won && canContinue) {
    // The offer comes up at once; `delay` applies to the end panels only.
    ShowContinueMenu();
    return;
  }
  if (won && panels.winMessage && IsLastLevel()) panels.winMessage->text = lastLevelWinText;
  ShowEndPanel(won ? *panels.winPanel : *panels.loosePanel, delay);
}

// Build indices start at 0, so of five scenes the one with index 4 is the last.
bool GameUI::IsLastLevel() const {
  return eng::SceneManager::GetActiveSceneBuildIndex() >= eng::SceneManager::sceneCountInBuildSettings() - 1;
}

// The panel takes touches from this moment, before its delayed fade has made it visible. The
// one-second fade runs on game time, so it stands still while the time scale is 0.
void GameUI::ShowEndPanel(eng::CanvasGroup& panel, float delay) {
  panel.blocksRaycasts = true;
  FadeAlpha(panel, 1.0f, 1.0f, delay, false);
}

// Starts the clock, shows the offer and schedules the whole countdown in advance. The calls run on
// real time and are tied to this object, which lets RewardContinueButtonEvent cancel them
// together.
void GameUI::ShowContinueMenu() {
  eng::Time::SetTimeScale(1);
  eng::CanvasGroup& offer = *panels.rewardContinuePanel;
  offer.gameObject().SetActive(true);
  offer.blocksRaycasts = true;
  if (auto* menu = offer.gameObject().GetComponent<game::BaseMenu>()) menu->Show();
  panels.continueCounterText->text = "9";
  counter = 9;
  // The display starts at 9, reads 8 after one second and 0 after nine; the tenth second declines
  // the offer.
  for (int step = 1; step <= 9; ++step)
    eng::Tween::DelayedCall(gameObject(), static_cast<float>(step), [this] { DecreaseTimer(); }).SetRealTime();
  eng::Tween::DelayedCall(gameObject(), 10.0f, [this] { RewardCancelButtonEvent(); }).SetRealTime();
}

void GameUI::DecreaseTimer() {
  --counter;
  panels.continueCounterText->text = std::to_string(counter);
}

void GameUI::RewardContinueButtonEvent() {
  // Further presses while a video is loading are ignored, so only one is requested.
  if (isRewardedVideoLoading) return;
  isRewardedVideoLoading = true;
  // Stops the countdown; otherwise its last call would decline the offer while the video is
  // loading or playing.
  eng::Tween::KillAll(gameObject());
  panels.continueCounterText->text = "LOADING";
  // The offer is paid by a rewarded video: a watched video continues the level, anything else
  // (no video, closed early) ends in the lose panel. The answer may come after this level is gone.
  eng::Ref<GameUI> self(this);
  ads::AdsMediation::Instance().ShowRewardedVideo([self](bool watched) {
    GameUI* ui = self.Get();
    if (!ui) return;
    eng::Scene::Call(*ui, "rewarded video outcome", [&] {
      if (watched) ui->OnRewarded("continue", 1);
      else ui->OnRewardedVideoFailedToLoad(0);
    });
  });
}

// Closes the offer and brings up the lose panel without delay. Touches are switched off here too
// because the BaseMenu, whose Hide would do it, is optional.
void GameUI::HideContinueShowLose() {
  eng::CanvasGroup& offer = *panels.rewardContinuePanel;
  offer.blocksRaycasts = false;
  if (auto* menu = offer.gameObject().GetComponent<game::BaseMenu>()) menu->Hide();
  ShowEndPanel(*panels.loosePanel, 0.0f);
}

// Reached from the cancel button and from the end of the countdown alike.
void GameUI::RewardCancelButtonEvent() {
  isRewardedVideoCancelled = true;
  HideContinueShowLose();
}

void GameUI::OnRewardedVideoFailedToLoad(int) { HideContinueShowLose(); }

// The reward's name and amount aren't used: any reward means one continue. GameController is told
// first, before the people are destroyed and the active level is loaded again.
void GameUI::OnRewarded(const std::string&, int) {
  panels.rewardContinuePanel->gameObject().SetActive(false);
  GameController::Instance->OnContinueGame();
  if (win || isGameOver) {
    // The offer can be taken while the game is paused; the level it reloads must run.
    eng::Time::SetTimeScale(1);
    CleanScene();
    eng::SceneManager::LoadScene(eng::SceneManager::GetActiveSceneBuildIndex());
  }
}

// True while a result is on screen or the pause panel is up; choosing to walk on after the mission
// lifts the first condition only.
bool GameUI::PlayHeld() const {
  return (isGameOver && !freeWalk_) || (panels.pausePanel && panels.pausePanel->activeSelf());
}

// `isGameOver` stays true, so OnGameOver ignores later results, while `freeWalk_` makes pausing
// possible again and ends PlayHeld's hold.
void GameUI::FreeWalk() {
  freeWalk_ = true;
  panels.winPanel->blocksRaycasts = false;
  panels.winPanel->alpha = 0.0f;
}

// Leaving the level -------------------------------------------------------------------------------

void GameUI::CleanScene() {
  eng::Scene& scene = *gameObject().scene();
  // Pedestrians carry the tag on their root and on their body parts, so destroying a root also
  // destroys tagged objects later in the list: hold them weakly and skip the ones gone.
  for (const char* tag : {"Human", "Enemy"}) {
    std::vector<eng::Ref<eng::GameObject>> tagged;
    for (eng::GameObject* o : scene.FindGameObjectsWithTag(tag)) tagged.emplace_back(o);
    for (const eng::Ref<eng::GameObject>& o : tagged)
      if (o) eng::DestroyImmediate(o.Get());
  }
}

// Common first half of the three ways out; the caller must load a scene afterwards, since the
// loading panel is left up. The time scale is restored first because these can be called from the
// pause panel, where it is 0.
void GameUI::BeginSceneChange() {
  eng::Time::SetTimeScale(1);
  panels.pausePanel->SetActive(false);
  panels.loosePanel->gameObject().SetActive(false);
  panels.loadingPanel->SetActive(true);
  CleanScene();
}

void GameUI::RestartGame() {
  BeginSceneChange();
  eng::SceneManager::LoadScene(eng::SceneManager::GetActiveSceneBuildIndex());
}

void GameUI::ExitGame() {
  BeginSceneChange();
  eng::AudioListener::volume = 1.0f;
  eng::SceneManager::LoadScene(0);
}

void GameUI::LoadNextLevel() {
  BeginSceneChange();
  // After the last level play goes round to build index 1, not to 0, the scene that ExitGame
  // loads. Of five scenes, 2 leads to 3 and 4 leads to 1.
  eng::SceneManager::LoadScene(IsLastLevel() ? 1 : eng::SceneManager::GetActiveSceneBuildIndex() + 1);
}

ENG_REGISTER_RECORD(Panels, "Panels") {
  c.Field("tachometer", &Panels::tachometer);
  c.Field("vehicleControl", &Panels::vehicleControl);
  c.Field("playerControl", &Panels::playerControl);
  c.Field("pausePanel", &Panels::pausePanel);
  c.Field("loadingPanel", &Panels::loadingPanel);
  c.Field("loosePanel", &Panels::loosePanel);
  c.Field("winPanel", &Panels::winPanel);
  c.Field("rewardContinuePanel", &Panels::rewardContinuePanel);
  c.Field("continueCounterText", &Panels::continueCounterText);
  c.Field("winMessage", &Panels::winMessage);
}

ENG_REGISTER_RECORD(VehicleUI, "VehicleUI") {
  c.Field("tachometerNeedle", &VehicleUI::tachometerNeedle);
  c.Field("barShiftGUI", &VehicleUI::barShiftGUI);
  c.Field("speedText", &VehicleUI::speedText);
  c.Field("gearText", &VehicleUI::gearText);
}

// The handler names are what scene bindings call, so a renamed method must keep its string.
// "SetPaused" leads to SetPausedFromButton, not to the SetPaused(bool) that Update uses. The
// read-only entries go through accessors and can't be set from scene data.
ENG_REGISTER_COMPONENT(GameUI, "GameUI") {
  c.Field("panels", &GameUI::panels);
  c.Field("pauseButton", &GameUI::pauseButton);
  c.Field("vehicleUI", &GameUI::vehicleUI);
  c.Field("lastLevelWinText", &GameUI::lastLevelWinText);
  c.ReadOnly("counter", [](const GameUI& g) -> eng::Json { return g.counterValue(); });
  c.ReadOnly("isGameOver", [](const GameUI& g) -> eng::Json { return g.gameOver(); });
  c.ReadOnly("thisAngle", [](const GameUI& g) -> eng::Json { return g.tachometerAngle(); });
  c.Handler("SetPaused", &GameUI::SetPausedFromButton);
  c.Handler("RestartGame", &GameUI::RestartGame);
  c.Handler("ExitGame", &GameUI::ExitGame);
  c.Handler("LoadNextLevel", &GameUI::LoadNextLevel);
  c.Handler("FreeWalk", &GameUI::FreeWalk);
  c.Handler("RewardContinueButtonEvent", &GameUI::RewardContinueButtonEvent);
  c.Handler("RewardCancelButtonEvent", &GameUI::RewardCancelButtonEvent);
  c.Handler("ShowContinueMenu", &GameUI::ShowContinueMenu);
  c.Handler("WatchAdButton", &GameUI::WatchAdButton);
}

}  // namespace game
