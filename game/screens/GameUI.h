#pragma once
// The screen flow of a level: pause, the continue offer with its 9-second countdown after the
// hero's first death, the rewarded-video continue, lose and win panels, restart, exit, next
// level and free walk, and the swap between on-foot and driving controls.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/mission/ScreenFlow.h"

namespace eng {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace eng

namespace traffic {
class AIVehicle;
}  // namespace traffic

namespace game {

struct Panels {
  eng::Ref<eng::GameObject> tachometer;
  eng::Ref<eng::GameObject> vehicleControl;
  eng::Ref<eng::GameObject> playerControl;  // carries a canvas group
  eng::Ref<eng::GameObject> pausePanel;
  eng::Ref<eng::GameObject> loadingPanel;
  eng::Ref<eng::CanvasGroup> loosePanel;
  eng::Ref<eng::CanvasGroup> winPanel;
  eng::Ref<eng::CanvasGroup> rewardContinuePanel;  // its object carries a BaseMenu
  eng::Ref<eng::Text> continueCounterText;
  eng::Ref<eng::Text> winMessage;  // the win panel's line under the title; empty: left as it is
};

struct VehicleUI {
  eng::Ref<eng::Image> tachometerNeedle;
  eng::Ref<eng::Image> barShiftGUI;
  eng::Ref<eng::Text> speedText;
  eng::Ref<eng::Text> gearText;
};

class GameUI : public eng::Component, public ScreenFlow {
 public:
  static eng::GameObject* instPlayerIcon;  // nothing sets or reads it

  Panels panels;
  // The win panel's line after the last level, whose NEXT LEVEL starts the first one again.
  std::string lastLevelWinText =
      "Every wave is down. The whole city is clear: NEXT LEVEL starts again from the first district.";
  eng::Ref<eng::Button> pauseButton;
  VehicleUI vehicleUI;

  void Start() override;
  void Update() override;

  void ShowVehicleUI(eng::GameObject& car);
  void SetPaused(bool paused);
  void OnGameOver(bool win, float delay) override;
  void RestartGame() override;
  bool PlayHeld() const override;
  void ExitGame();
  void LoadNextLevel();
  void FreeWalk();
  void RewardContinueButtonEvent();
  void RewardCancelButtonEvent();
  void ShowContinueMenu();
  void WatchAdButton() {}

  // The pause and resume buttons bind "SetPaused" with 1 or 0.
  void SetPausedFromButton(int paused) { SetPaused(paused != 0); }

  int counterValue() const { return counter; }
  float tachometerAngle() const { return thisAngle; }
  bool gameOver() const { return isGameOver; }

 private:
  friend class GameUIProbe;  // tests reach the video outcomes

  void SetPlayerControlsEnabled(bool enabled);
  void CleanScene();
  void DecreaseTimer();
  void OnRewardedVideoLoaded() {}
  void OnRewardedVideoFailedToLoad(int id);
  void OnRewarded(const std::string& itemID, int value);
  void ShowEndPanel(eng::CanvasGroup& panel, float delay);
  void HideContinueShowLose();
  void BeginSceneChange();
  bool IsLastLevel() const;  // the active scene is the build's last
  void ShowReadouts(eng::GameObject& car);

  eng::Ref<eng::GameObject> player;  // the hero (transforms are held through their objects)
  eng::Ref<eng::GameObject> camera;  // the hero camera's object
  int gearst = 0;
  float thisAngle = -150.0f;                        // tachometer needle, degrees: engine rpm / 20 - 175 in [-180, 90]
  eng::Ref<traffic::AIVehicle> AIVehicleComponent;  // the AI driver of the car being driven
  eng::Vec3 curPosBigMap;
  bool canContinue = true;
  bool isRewardedVideoLoading = false;
  bool isRewardedVideoCancelled = false;
  bool isGameOver = false;
  bool win = false;
  bool freeWalk_ = false;  // the win panel was put away to keep walking the city
  int counter = 9;
};

}  // namespace game
