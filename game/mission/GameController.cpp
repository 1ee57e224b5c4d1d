/*
 * Runs a level from its first wave to its win. Awake settles the wave to begin with; Start then
 * publishes Instance, creates that wave and places the pickups. From there deaths drive the flow:
 * DecreaseEnemies counts enemiesLeft down, then either starts OnMissionEnd, which creates the next
 * wave, or records the level and reports the win. Waves and pickups share GetSpawnPoint, which
 * draws random points inside navigation bounds measured once. The aim-lock handlers flip a flag
 * held by the hero's locomotion component and colour the button to match.
 */
#include "game/mission/GameController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Tween.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/devaids/ScreenshotHandler.h"
#include "game/mission/ScreenFlow.h"
#include "packages/ads/AdsMediation.h"
#include "packages/behavior/BehaviorTree.h"
#include "packages/character/CharacterLocomotion.h"
#include "packages/character/Health.h"
#include "packages/character/ItemPickup.h"
#include "packages/character/Respawner.h"
#include "packages/city/CityPlacementRecord.h"

namespace game {

eng::Ref<GameController> GameController::Instance;

namespace {
constexpr float kSampleDistance = 50.0f;  // world units
constexpr int kWalkableArea = 1;          // area mask: the default walkable area only
constexpr int kMaxSpawnDraws = 10000;     // the distance rule may be impossible to meet

eng::Vec3 SampleNavMesh(const eng::Vec3& p) {
  eng::NavMeshHit hit;
  eng::NavMesh::SamplePosition(p, hit, kSampleDistance, kWalkableArea);
  return hit.position;
}

ScreenFlow* FindScreenFlow() {
  eng::Scene* s = eng::SceneManager::activeScene();
  return s ? ScreenFlow::Find(*s) : nullptr;
}
}  // namespace

void GameController::Awake() {
  if (eng::Prefs::HasKey("continue")) currentWave = eng::Prefs::GetInt("continue", 0);
  // A stored wave beyond this level's waves (possible only if the game stopped between the
  // continue and the reload) would leave the level without a wave: start at the last one.
  if (!waves.empty() && currentWave >= static_cast<int>(waves.size())) {
    eng::Log::Warning("stored continue wave " + std::to_string(currentWave) + " is beyond the " +
                      std::to_string(waves.size()) + " waves of this level; resuming at the last wave");
    // With 3 waves a stored 5 becomes 2. An empty list skips this branch, which would otherwise
    // give -1.
    currentWave = static_cast<int>(waves.size()) - 1;
  }
  // A negative stored value would become a huge index in CreateWave's size_t cast, and at() would
  // throw.
  if (currentWave < 0) currentWave = 0;
}

void GameController::Start() {
  eng::QualitySettings::anisotropicFiltering = eng::AnisotropicFiltering::ForceEnable;
  Instance = this;
  if (eng::GameObject* m = gameObject().scene()->Find("MissionText")) missionText = m->GetComponent<eng::Text>();
  // The colour the button's image has at this moment replaces the configured lockDisabledColor, so
  // unlocking brings back the look it started with.
  if (lockButton)
    if (auto* image = lockButton->gameObject().GetComponent<eng::Image>()) lockDisabledColor = image->color;
  if (auto* health = player->GetComponentInChildren<character::Health>(true)) health->SetShieldAmount(0);
  CreateWave();
  CreateItems();
  if (eng::GameObject* builder = gameObject().scene()->Find("GridTownBuilder")) builder->SetActive(false);
  for (city::CityPlacementRecord* record : gameObject().scene()->FindObjectsOfType<city::CityPlacementRecord>(true))
    eng::DestroyImmediate(record);
  ads::AdsMediation::Instance().HideBanner();
}

void GameController::Update() {
  if (eng::Input::GetKeyDown(eng::Key::R))
    if (ScreenFlow* ui = FindScreenFlow()) ui->RestartGame();
  if (eng::Input::GetKeyDown(eng::Key::Space)) ScreenshotHandler::TakeScreenshot_Static(1342, 754);
}

// Waves ---------------------------------------------------------------------------------------

void GameController::CreateWave() {
  // at() throws for an index outside the list, so a level without waves fails here.
  const WaveSettings& w = waves.at(static_cast<size_t>(currentWave));
  enemiesLeft = 0;
  for (int i = 0; i < w.enemyCount; ++i) {
    eng::Vec3 p;
    // The first enemy takes a point far from the hero; the rest gather around that point, so a
    // wave arrives as one group.
    if (i == 0) {
      p = GetSpawnPoint(false);
      firstPosition = p;
    } else {
      p = getNearPosition(firstPosition, 10.0f);
    }
    int k = eng::Random::Range(0, static_cast<int>(w.enemyPrefabs.size()));
    const eng::TemplateRef& chosen = w.enemyPrefabs.at(static_cast<size_t>(k));
    eng::GameObject* enemy = eng::Instantiate(chosen);
    float life = eng::Random::Range(w.enemyMinLife, w.enemyMaxLife);
    if (auto* health = enemy->GetComponentInChildren<character::Health>(true)) {
      // The same drawn life goes into maximum and amount, so the enemy starts at full health.
      health->SetMaxHealth(life);
      health->SetHealthAmount(life);
    }
    if (auto* tree = enemy->GetComponentInChildren<behavior::BehaviorTree>(true)) {
      tree->SetVariableValue("Pell", player.Get());
      tree->SetVariableValue("Pell Center", playerCenter.Get());
    }
    // The sampled point gives only x and z; the height is the one set in the template.
    float templateY = chosen.Get().Prototype().transform().localPosition().y;
    if (auto* agent = enemy->GetComponentInChildren<eng::NavMeshAgent>(true)) agent->Warp({p.x, templateY, p.z});
    ++enemiesLeft;
  }
  ShowMissionInfo(w.startWaveText, 10.0f);
}

void GameController::ShowMissionInfo(const std::string& text, float time) {
  eng::Text& t = *missionText;
  t.color.a = 0;
  t.text = text;
  // Both lambdas refer to the Text component itself, not to a local, so the tweens can go on using
  // them after this method returns.
  auto get = [&t] { return t.color.a; };
  auto set = [&t](float a) { t.color.a = a; };
  eng::Tween::To(t, get, set, 1.0f, 1.0f);
  // Both tweens are created now and the delay separates them: with time = 10 the text fades in
  // during the first second and starts to fade out at 10 s.
  eng::Tween::To(t, get, set, 0.0f, 1.0f).SetDelay(time);
}

void GameController::DecreaseEnemies() {
  --enemiesLeft;
  // Only the call that lands exactly on zero ends the wave: with 3 enemies the first two calls
  // leave 2 and 1 and return here.
  if (enemiesLeft != 0) return;
  // With 3 waves, indexes 0 and 1 lead to another wave and index 2 is the win.
  if (currentWave + 1 < static_cast<int>(waves.size())) {
    StartSequence(OnMissionEnd());
  } else {
    SaveProgress();
    if (ScreenFlow* ui = FindScreenFlow()) ui->OnGameOver(true, 2.0f);
  }
}

eng::Sequence GameController::OnMissionEnd() {
  // The index moves on before the wait, so an OnContinueGame during the pause stores the coming
  // wave, not the one just cleared.
  ++currentWave;
  co_await eng::WaitSeconds(2.0);
  CreateWave();
}

void GameController::SaveProgress() {
  int b = eng::SceneManager::GetActiveSceneBuildIndex();
  // Progress only grows: replaying level 2 with 4 stored leaves 4.
  if (eng::Prefs::GetInt("progress", 0) < b) eng::Prefs::SetInt("progress", b);
}

// Awake reads this key back when the level is loaded again, so play resumes at the wave reached.
void GameController::OnContinueGame() { eng::Prefs::SetInt("continue", currentWave); }

// Pickups -------------------------------------------------------------------------------------

void GameController::CreateItems() {
  auto place = [this](const eng::TemplateRef& t, bool nearPlayer) {
    eng::Vec3 p = GetSpawnPoint(nearPlayer);
    eng::GameObject* copy = eng::Instantiate(t);
    copy->transform().SetPosition({p.x, t.Get().Prototype().transform().localPosition().y, p.z});
    // One respawner per pickup: a template that brings its own would otherwise also bring the
    // copy back, at the place it was created before being moved here.
    auto* respawner = copy->GetComponent<character::Respawner>();
    if (!respawner) respawner = copy->AddComponent<character::Respawner>();
    respawner->delay = respawnTime;
    // Has to follow SetPosition, so that the recorded pose is the pickup's final place.
    respawner->RecordPose();
    return copy;
  };
  for (size_t j = 0; j < pickUpWeaponsPrefabs.size(); ++j) {
    eng::GameObject* copy = place(pickUpWeaponsPrefabs[j], true);
    if (auto* pickup = copy->GetComponentInChildren<character::ItemPickup>(true)) {
      for (character::ItemAmount& entry : pickup->itemList) {
        // Entries of amount 0 or 1 are passed over; the first larger one takes this pickup's
        // bullet count. With amounts 1 and 30 and a count of 60, the second entry becomes 60 and
        // the loop stops.
        if (entry.amount < 2) continue;
        // Counts are matched to weapon templates by index, so at() throws if pickUpBulletsCount is
        // too short for a pickup that gets this far.
        entry.Initialize(entry.itemType, pickUpBulletsCount.at(j));
        break;
      }
    }
  }
  for (const eng::TemplateRef& t : pickUpItemPrefabs) place(t, false);
}

// Spawn points --------------------------------------------------------------------------------

eng::Vec3 GameController::GetSpawnPoint(bool nearPlayer) {
  // The initial negative infinity means "not measured yet"; a distance is never negative, so later
  // calls reuse the bounds.
  if (boundsSize < 0) {
    eng::NavMesh::MeasureBounds(minBoundsPoint, maxBoundsPoint);
    boundsSize = eng::Distance(minBoundsPoint, maxBoundsPoint);
  }
  eng::Vec3 hero = player->transform().position();
  // Random draws between non-finite bounds would give no usable point, so the search ends before
  // the first one.
  if (!std::isfinite(minBoundsPoint.x) || !std::isfinite(maxBoundsPoint.x)) {
    eng::Log::Warning("spawn-point search: the level has no navigation mesh; using the hero's position");
    return hero;
  }
  auto draw = [this] {
    float rx = eng::Random::Range(minBoundsPoint.x, maxBoundsPoint.x);
    float rz = eng::Random::Range(minBoundsPoint.z, maxBoundsPoint.z);
    return eng::Vec3{rx, 0, rz};
  };
  // With minEnemyDistance at 120, a draw 80 units from the hero suits a weapon pickup and one at
  // 150 suits an enemy or an item.
  auto accepted = [&](float d) { return nearPlayer ? d <= minEnemyDistance : d >= minEnemyDistance; };
  eng::Vec3 c = draw();
  float d = eng::Distance(hero, c);
  eng::Vec3 best = c;
  float bestD = d;
  int draws = 1;
  while (!accepted(d)) {
    // Ends a search that cannot succeed, for example on a mesh smaller than minEnemyDistance,
    // where every draw is too close for an enemy.
    if (draws >= kMaxSpawnDraws) {
      eng::Log::Warning("spawn-point search: no point " + std::string(nearPlayer ? "within " : "beyond ") +
                        std::to_string(minEnemyDistance) + " units of the hero after " + std::to_string(draws) +
                        " draws; using the " + (nearPlayer ? "nearest" : "farthest") + " point drawn");
      c = best;
      break;
    }
    c = draw();
    d = eng::Distance(hero, c);
    ++draws;
    // Remembers the draw that came closest to meeting the rule, as the fallback when the limit is
    // reached.
    if (nearPlayer ? d < bestD : d > bestD) {
      best = c;
      bestD = d;
    }
  }
  // The distance rule was tested on the drawn point, at y = 0; the move onto the mesh comes
  // afterwards.
  return SampleNavMesh(c);
}

eng::Vec3 GameController::getNearPosition(const eng::Vec3& point, float radius) {
  // Dropping the sphere's y makes the horizontal offset anything from 0 to radius: direction (0.6,
  // 0.8, 0) with radius 10 moves the point 6 units along x.
  eng::Vec3 q = point + eng::Random::onUnitSphere() * radius;
  return SampleNavMesh({q.x, point.y, q.z});
}

// Aim lock ------------------------------------------------------------------------------------

bool* GameController::AimFlag() const {
  // Callers get a pointer into the hero's own component, so the flag has no copy here that could
  // drift from it.
  auto* movement = player->GetComponentInChildren<character::CharacterLocomotion>(true);
  if (!movement) throw eng::MissingReferenceError("the hero has no movement controller", &player);
  return &movement->alwaysAim;
}

void GameController::TintLockButton(const eng::Color& c) {
  if (auto* image = lockButton->gameObject().GetComponent<eng::Image>()) image->color = c;
}

void GameController::LockTargetButtonEvent() {
  bool& flag = *AimFlag();
  if (flag) {
    TintLockButton(lockDisabledColor);
    flag = false;
  } else {
    TintLockButton(lockEnabledColor);
    flag = true;
  }
}

void GameController::DisableLockTarget() {
  bool& flag = *AimFlag();
  // Does nothing when the lock is already off, so it can be called repeatedly, unlike
  // LockTargetButtonEvent, which toggles.
  if (!flag) return;
  TintLockButton(lockDisabledColor);
  flag = false;
}

ENG_REGISTER_RECORD(WaveSettings, "WaveSettings") {
  c.Field("enemyCount", &WaveSettings::enemyCount);
  c.Field("enemyMinLife", &WaveSettings::enemyMinLife);
  c.Field("enemyMaxLife", &WaveSettings::enemyMaxLife);
  c.Field("enemyPrefabs", &WaveSettings::enemyPrefabs);
  c.Field("startWaveText", &WaveSettings::startWaveText);
}

ENG_REGISTER_COMPONENT(GameController, "GameController") {
  c.Field("player", &GameController::player);
  c.Field("playerCenter", &GameController::playerCenter);
  c.Field("waves", &GameController::waves);
  c.Field("currentWave", &GameController::currentWave);
  c.Field("minEnemyDistance", &GameController::minEnemyDistance);
  c.Field("pickUpWeaponsPrefabs", &GameController::pickUpWeaponsPrefabs);
  c.Field("pickUpBulletsCount", &GameController::pickUpBulletsCount);
  c.Field("pickUpItemPrefabs", &GameController::pickUpItemPrefabs);
  c.Field("respawnTime", &GameController::respawnTime);
  c.Field("lockEnabledColor", &GameController::lockEnabledColor);
  c.Field("lockDisabledColor", &GameController::lockDisabledColor);
  c.Field("lockButton", &GameController::lockButton);
  // Exposed through the getter and without a setter, because DecreaseEnemies relies on the count
  // matching the enemies created.
  c.ReadOnly("enemiesLeft", [](const GameController& g) -> eng::Json { return g.enemiesLeftCount(); });
  c.Handler("LockTargetButtonEvent", &GameController::LockTargetButtonEvent);
  c.Handler("DisableLockTarget", &GameController::DisableLockTarget);
}

}  // namespace game
