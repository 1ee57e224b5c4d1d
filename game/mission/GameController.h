#pragma once
// The mission controller of a level: creates the waves of enemies at spawn points away from
// the hero, scatters the pickups, counts enemy deaths, runs the pause between waves, records
// the completed level and asks the screen flow for the win panel. Reached through Instance.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/mission/WaveSettings.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace game {

class GameController : public eng::Component {
 public:
  // The controller of the level now loaded; set on its first frame and overwritten by the next
  // level's. A weak reference, so after its level is gone it reads as empty instead of dangling.
  static eng::Ref<GameController> Instance;

  eng::Ref<eng::GameObject> player;
  eng::Ref<eng::GameObject> playerCenter;
  std::vector<WaveSettings> waves;
  int currentWave = 0;
  float minEnemyDistance = 120.0f;  // world units
  std::vector<eng::TemplateRef> pickUpWeaponsPrefabs;
  std::vector<int> pickUpBulletsCount;
  std::vector<eng::TemplateRef> pickUpItemPrefabs;
  float respawnTime = 300.0f;  // seconds
  eng::Color lockEnabledColor{1, 0, 0, 1};
  eng::Color lockDisabledColor{1, 0, 0, 1};
  eng::Ref<eng::Button> lockButton;

  void Awake() override;
  void Start() override;
  void Update() override;

  // One enemy of the wave fewer; the last one ends the wave. Only an enemy's DropBonusOnDeath
  // calls it, so an enemy template without one never counts down its wave.
  void DecreaseEnemies();
  void OnContinueGame();
  void LockTargetButtonEvent();
  void DisableLockTarget();

  int enemiesLeftCount() const { return enemiesLeft; }

 private:
  friend class GameControllerProbe;  // tests reach the private search operations

  void CreateWave();
  void ShowMissionInfo(const std::string& text, float time);
  void CreateItems();
  eng::Vec3 GetSpawnPoint(bool nearPlayer);
  eng::Vec3 getNearPosition(const eng::Vec3& point, float radius);
  eng::Sequence OnMissionEnd();
  void SaveProgress();
  bool* AimFlag() const;
  void TintLockButton(const eng::Color& c);

  int enemiesLeft = 0;
  eng::Ref<eng::Text> missionText;
  eng::Vec3 firstPosition;
  eng::Vec3 minBoundsPoint;
  eng::Vec3 maxBoundsPoint;
  float boundsSize = -std::numeric_limits<float>::infinity();
};

}  // namespace game
