#pragma once
// A pedestrian's own mind, on the root of every pedestrian template: it wanders the city from
// one random point of the navigation mesh to the next at a walk, runs in panic for 10 seconds
// when hurt, and collapses as a loose body when it dies or a car faster than 10 hits it; the
// body is removed 10 seconds later. The walking itself is the character mover's.
#include <limits>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace eng {
class NavMeshAgent;
}  // namespace eng
namespace traffic {
class CharacterMover;
}  // namespace traffic

namespace game {

class AICharacterControl : public eng::Component {
 public:
  eng::Ref<eng::NavMeshAgent> agent;                           // the first navigation agent on or below the pedestrian
  eng::Ref<traffic::CharacterMover> character;                 // the mover on the pedestrian's own object
  eng::Ref<eng::GameObject> playerRoot;                        // root of the body parts that fall loose
  std::vector<eng::AudioClipPtr> deathSoundClips;              // one is played at death
  eng::Vec3 minBoundsPoint;                                    // lower corner of the navigation mesh's box
  eng::Vec3 maxBoundsPoint;                                    // upper corner
  float boundsSize = -std::numeric_limits<float>::infinity();  // diagonal; negative until measured
  bool isPanic = false;                                        // running in panic

  // Seconds of panic after a hurt, and the speed of a car that knocks a pedestrian over.
  static constexpr float kPanicTime = 10.0f;
  static constexpr float kRunOverSpeed = 10.0f;
  static constexpr float kBodyLifetime = 10.0f;  // seconds a dead body lies before it is removed

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& collision) override;

  eng::Vec3 GetRandomTargetPoint();
  void OnHurt(float health);
  void OnDeath();
  void DisableRagdoll(bool active);
  eng::Sequence PanicDelay(float delay);

  int boundsMeasurements() const { return boundsMeasurements_; }  // times the mesh was measured
  bool collapsed() const { return collapsed_; }

 protected:
  // Picks a new destination once the pedestrian has come to rest.
  virtual void MuckAbout();

 private:
  void Collapse();   // the body falls loose and is removed later
  void ApplyPace();  // the agent's pace follows the gait (walk or panic run)

  float runPace_ = -1;  // the agent's speed as the template gives it: a run
  int boundsMeasurements_ = 0;
  bool collapsed_ = false;
};

}  // namespace game
