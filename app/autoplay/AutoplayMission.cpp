/*
 * Turns what happens in a level into log lines, counters and an outcome, and gets the run past the
 * continue offer. Watch compares this frame's wave text, enemies and hero with values kept from
 * earlier frames, so an event is reported when the state changes and not for as long as it lasts.
 * HandleScreens works through latches for offer seen, CONTINUE pressed and reload pending, which
 * OnSceneChanged clears. It reads the hero that Watch looked up in the shared perception, and
 * without one it reports the screen as busy.
 */
#include "app/autoplay/AutoplayMission.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

#include "app/autoplay/AutoplayControls.h"
#include "app/autoplay/AutoplayPerception.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/mission/GameController.h"
#include "game/screens/GameUI.h"
#include "packages/character/Health.h"

namespace app {

AutoplayMission::AutoplayMission(eng::Engine& engine, std::ostream& log, AutoplayStats& stats,
                                 AutoplayPerception& perception, AutoplayControls& controls)
    : engine_(engine), log_(log), stats_(stats), perception_(perception), controls_(controls) {}

// waveInPlay_ needs no reset: a cleared wave is logged only after a frame with enemies left, and
// that frame sets it.
void AutoplayMission::OnSceneChanged() {
  heroWasAlive_ = true;
  lastMissionText_.clear();
  // -1 stands for no count yet, so a scene that starts with 0 enemies does not log a cleared wave.
  lastEnemiesLeft_ = -1;
  continueOffered_ = continuePressed_ = reloadPending_ = false;
}

AutoplayOutcome AutoplayMission::Watch(eng::Scene& scene) {
  perception_.FindHero(scene);
  if (eng::GameObject* m = scene.Find("MissionText"))
    if (auto* t = m->GetComponent<eng::Text>(); t && !t->text.empty() && t->text != lastMissionText_) {
      lastMissionText_ = t->text;
      log_ << "autoplay: [" << std::fixed << std::setprecision(1) << stats_.gameTime << " s] wave started: " << t->text
           << "\n";
    }
  // TrackEnemies runs once, in the initialiser; the loop then gives each death its own line. With
  // 4 killed before and 3 died, the lines read 5, 6 and 7 killed.
  for (int died = perception_.TrackEnemies(scene); died > 0; --died) {
    ++stats_.enemiesKilled;
    log_ << "autoplay: [" << std::fixed << std::setprecision(1) << stats_.gameTime << " s] enemy died ("
         << stats_.enemiesKilled << " killed)\n";
  }
  WatchWaves(scene);
  WatchHero();
  return WatchPanels(scene);
}

void AutoplayMission::WatchWaves(eng::Scene& scene) {
  game::GameController* gc = game::GameController::Instance.Get();
  // The instance is global, so a controller belonging to another scene is ignored.
  if (!gc || gc->gameObject().scene() != &scene) return;
  int left = gc->enemiesLeftCount();
  // The index is taken only while enemies are left, so the cleared line names the right wave even
  // if currentWave has moved on by then. Counts of 3, 1, 0, 0 log once, at the first 0.
  if (left > 0) waveInPlay_ = gc->currentWave;
  if (left == 0 && lastEnemiesLeft_ > 0)
    log_ << "autoplay: [" << stats_.gameTime << " s] wave " << waveInPlay_ + 1 << " of " << gc->waves.size()
         << " cleared\n";
  lastEnemiesLeft_ = left;
}

void AutoplayMission::WatchHero() {
  eng::GameObject* hero = perception_.hero();
  // A hero who is missing altogether is not a death, and heroWasAlive_ keeps its value.
  if (!hero) return;
  auto* h = hero->GetComponent<character::Health>();
  bool alive = h && h->IsAlive();
  if (heroWasAlive_ && !alive) {
    ++stats_.heroDeaths;
    log_ << "autoplay: [" << stats_.gameTime << " s] hero died (" << stats_.heroDeaths << ")\n";
  }
  heroWasAlive_ = alive;
}

// Won once the win panel is fully shown; lost as soon as the lose panel takes clicks.
AutoplayOutcome AutoplayMission::WatchPanels(eng::Scene& scene) {
  auto* ui = scene.FindObjectOfType<game::GameUI>();
  if (!ui) return AutoplayOutcome::Running;
  if (eng::CanvasGroup* win = ui->panels.winPanel.Get(); win && win->blocksRaycasts && win->alpha >= 0.99f) {
    log_ << "autoplay: [" << stats_.gameTime << " s] mission complete\n";
    return AutoplayOutcome::Won;
  }
  if (eng::CanvasGroup* lose = ui->panels.loosePanel.Get(); lose && lose->blocksRaycasts) {
    log_ << "autoplay: [" << stats_.gameTime << " s] mission failed: the lose panel is shown\n";
    return AutoplayOutcome::Lost;
  }
  return AutoplayOutcome::Running;
}

bool AutoplayMission::HandleScreens(eng::Scene& scene) {
  auto* ui = scene.FindObjectOfType<game::GameUI>();
  if (!ui) return false;
  eng::CanvasGroup* offer = ui->panels.rewardContinuePanel.Get();
  if (offer && offer->gameObject().activeInHierarchy() && offer->blocksRaycasts) {
    AnswerOffer(offer->gameObject(), offer->alpha);
    return true;
  }
  // When the level does its own reload, AwaitReload sets reloadPending_ and returns false, and the
  // last line still yields true because of that flag.
  if (AwaitReload(scene)) return true;
  eng::GameObject* hero = perception_.hero();
  return !hero || !AliveHealth(*hero) || reloadPending_;
}

// The continue offer: every key let go when it shows, CONTINUE pressed once it has faded in
// enough (`alpha` over 0.5) to be seen.
void AutoplayMission::AnswerOffer(eng::GameObject& offer, float alpha) {
  if (!continueOffered_) {
    continueOffered_ = true;
    log_ << "autoplay: [" << stats_.gameTime << " s] continue offered\n";
    controls_.ReleaseAll();
  }
  if (continuePressed_ || alpha <= 0.5f) return;
  for (eng::Button* b : offer.GetComponentsInChildren<eng::Button>()) {
    // The button is known by the handler bound to it, not by its label. If none matches,
    // continuePressed_ stays false and the search runs again next frame.
    bool isContinue = std::any_of(b->onClick.begin(), b->onClick.end(), [](const eng::HandlerBinding& h) {
      return h.handler == "RewardContinueButtonEvent";
    });
    if (!isContinue) continue;
    controls_.Click(b->gameObject());
    continuePressed_ = true;
    ++stats_.continuesTaken;
    log_ << "autoplay: pressed CONTINUE; waiting for the rewarded video\n";
    break;
  }
}

// Once the video was watched the level asks for its reload. A level opened from a file has no
// build index to reload by, so the bot reopens the file as the build list would: true then.
bool AutoplayMission::AwaitReload(eng::Scene& scene) {
  // The "continue" key counts only after this scene's button press, and reloadPending_ lets the
  // rest run once.
  if (!continuePressed_ || !eng::Prefs::HasKey("continue") || reloadPending_) return false;
  reloadPending_ = true;
  if (scene.buildIndex() >= 0 || scene.file().empty()) return false;
  log_ << "autoplay: reopening " << scene.file() << " for the continue\n";
  // Copied so that the path does not depend on the scene being replaced by the load.
  std::string file = scene.file();
  engine_.LoadSceneFileNow(file);
  return true;
}

}  // namespace app
