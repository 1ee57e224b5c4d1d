#pragma once
// How the autoplay bot uses the grappling hook: while it walks somewhere with no enemy near, a
// hookable point (a lamp post's hook, a roof edge) ahead on its way, in the hook's range and
// quicker to be pulled to than to walk, is taken: bare hands in hand (the hook shows only
// then), the camera onto the point until the hook's reticle (HookAim) holds it in range, G,
// and the pull ridden out. The hero lands bare-handed, so a point nearer an enemy than the
// safe distance is left alone. It reads the hook and its reticle; it never writes a game field.
#include <iosfwd>
#include <optional>
#include <set>

#include "app/autoplay/AutoplayActivity.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace game {
class Grapplinghook;
class HookAim;
}  // namespace game

namespace app {

class AutoplayControls;
class AutoplayPerception;
class AutoplayRoute;
struct AutoplayStats;
struct HeroSight;

class AutoplayHook {
 public:
  AutoplayHook(AutoplayControls& controls, AutoplayRoute& route, const AutoplayPerception& perception,
               AutoplayStats& stats, std::ostream& log);

  // A new scene: no shot under way, no point given up.
  void OnSceneChanged();
  // A shot is being aimed, flies or pulls: the bot keeps bare hands in hand and lets it finish.
  bool busy() const { return phase_ != Phase::Idle; }
  // This frame's goal while a shot is aimed, flies or pulls: along the route the hero walks
  // (AutoplayRoute's goal), a point ahead is looked for every half second while `safe` (no
  // enemy near). Counts each attach in the stats. None while the hook has nothing to do.
  std::optional<AutoplayActivity> Step(eng::Scene& scene, const HeroSight& hero, bool safe, float dt);

 private:
  enum class Phase { Idle, Aiming, Firing, Pulling };
  std::optional<eng::Vec3> ChoosePoint(eng::Scene& scene, const HeroSight& hero, const game::Grapplinghook& hook);
  void GiveUp();
  std::ostream& Line();

  AutoplayControls& controls_;
  AutoplayRoute& route_;
  const AutoplayPerception& perception_;
  AutoplayStats& stats_;
  std::ostream& log_;

  Phase phase_ = Phase::Idle;
  eng::Vec3 point_;                     // where the shot goes
  eng::Ref<eng::GameObject> target_;    // the hookable object it belongs to
  std::set<const void*> givenUp_;       // hookables the reticle never held or the hook never caught
  eng::Ref<game::HookAim> aim_;
  float clock_ = 0;                     // seconds in this phase
  float scanIn_ = 0;                    // seconds until the next look for a point
  float cooldown_ = 0;                  // seconds after a shot before the next
  bool wasHooked_ = false;
  bool caught_ = false;                 // this shot attached
};

}  // namespace app
