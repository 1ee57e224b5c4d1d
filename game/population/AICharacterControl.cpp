#include "game/population/AICharacterControl.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/population/HumanOptimizer.h"
#include "packages/character/DecalRemover.h"
#include "packages/character/EventHandler.h"
#include "packages/traffic/CharacterMover.h"

namespace game {

namespace {
constexpr int kWalkableArea = 1;    // area mask of the wander's destinations
constexpr float kRestSpeed = 0.1f;  // desired speed below which the pedestrian has arrived
constexpr int kTargetDraws = 8;     // draws per wander before standing still for a frame
}  // namespace

void AICharacterControl::Start() {
  agent = gameObject().GetComponentInChildren<eng::NavMeshAgent>();
  character = gameObject().GetComponent<traffic::CharacterMover>();
  if (agent) {
    agent->SetUpdateRotation(false);
    agent->SetUpdatePosition(true);
    runPace_ = agent->speed;
  }
  character::EventHandler::RegisterEvent(gameObject(), character::events::Death, this, [this]() { OnDeath(); });
  character::EventHandler::RegisterEvent(gameObject(), character::events::HealthAmountChange, this,
                                         [this](float health) { OnHurt(health); });
  ApplyPace();
}

// With position updates on, the agent sets the real pace, so the pace follows the gait: half
// the template's speed at a walk, all of it in panic. The gait itself follows what the mover
// is asked for (half the desired velocity at a walk).
void AICharacterControl::ApplyPace() {
  if (agent && runPace_ > 0) agent->speed = isPanic ? runPace_ : runPace_ * 0.5f;
}

void AICharacterControl::Update() {
  if (!agent || !agent->enabled()) return;
  if (agent->pathPending()) return;  // not moved at all this frame
  MuckAbout();
  if (agent->remainingDistance() <= agent->stoppingDistance) {
    character->Move(eng::Vec3::Zero(), false, false);
  } else if (!isPanic) {
    character->Move(agent->desiredVelocity() * 0.5f, false, false);
  } else {
    eng::Log::Info("yeeeeeeeeeee");
    character->Move(agent->desiredVelocity(), false, false);
  }
}

void AICharacterControl::MuckAbout() {
  if (agent->desiredVelocity().Length() < kRestSpeed) agent->SetDestination(GetRandomTargetPoint());
}

eng::Vec3 AICharacterControl::GetRandomTargetPoint() {
  if (boundsSize < 0) {
    eng::NavMesh::MeasureBounds(minBoundsPoint, maxBoundsPoint);
    boundsSize = eng::Distance(minBoundsPoint, maxBoundsPoint);
    boundsMeasurements_ += 1;
  }
  // An empty mesh leaves the box inverted (and its size not a number): nowhere to go.
  if (!(boundsSize >= 0)) return transform().position();
  // A drawn point with no mesh near it (inside a block, above the ground) is drawn again a few
  // times; after that the pedestrian stays where it is this frame and tries again the next.
  for (int draw = 0; draw < kTargetDraws; ++draw) {
    eng::Vec3 p{eng::Random::Range(minBoundsPoint.x, maxBoundsPoint.x),
                eng::Random::Range(minBoundsPoint.y, maxBoundsPoint.y),
                eng::Random::Range(minBoundsPoint.z, maxBoundsPoint.z)};
    eng::NavMeshHit hit;
    if (eng::NavMesh::SamplePosition(p, hit, boundsSize / 100.0f, kWalkableArea)) return hit.position;
  }
  return transform().position();
}

void AICharacterControl::OnHurt(float health) {
  if (health <= 0 || isPanic) return;
  isPanic = true;
  ApplyPace();
  StartSequence(PanicDelay(kPanicTime));
}

eng::Sequence AICharacterControl::PanicDelay(float delay) {
  co_await eng::WaitSeconds(delay);
  isPanic = false;
  ApplyPace();
}

void AICharacterControl::OnDeath() {
  if (collapsed_) return;
  StopAllSequences();  // a panic ends here without isPanic being reset
  for (HumanOptimizer* o : gameObject().GetComponentsInChildren<HumanOptimizer>(true)) eng::DestroyImmediate(o);
  for (character::DecalRemover* d : gameObject().GetComponentsInChildren<character::DecalRemover>(true))
    d->RemoveDecal();
  Collapse();
}

void AICharacterControl::Collapse() {
  if (collapsed_) return;
  collapsed_ = true;
  eng::GameObject& self = gameObject();
  eng::Destroy(this);  // at the end of the frame
  if (auto* body = self.GetComponent<eng::Rigidbody>()) body->SetKinematic(true);
  if (auto* collider = self.GetComponent<eng::Collider>()) collider->SetTrigger(true);
  if (auto* animator = self.GetComponent<eng::Animator>()) animator->SetEnabled(false);
  if (agent) eng::DestroyImmediate(agent.Get());
  if (character) character->SetEnabled(false);
  DisableRagdoll(true);
  if (!deathSoundClips.empty())
    if (auto* source = self.GetComponent<eng::AudioSource>())
      source->PlayOneShot(
          deathSoundClips[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(deathSoundClips.size())))]);
  eng::Destroy(&self, kBodyLifetime);
}

void AICharacterControl::OnCollisionEnter(const eng::Collision& collision) {
  if (!collision.collider || !collision.collider->gameObject().CompareTag("Vehicle")) return;
  float speed = collision.rigidbody ? collision.rigidbody->speed() : 0.0f;
  if (speed > kRunOverSpeed) Collapse();  // health untouched, the optimizer stays
}

void AICharacterControl::DisableRagdoll(bool active) {
  if (!playerRoot) return;
  for (eng::Rigidbody* b : playerRoot->GetComponentsInChildren<eng::Rigidbody>(true)) b->SetKinematic(!active);
  for (eng::Collider* c : playerRoot->GetComponentsInChildren<eng::Collider>(true)) c->SetEnabled(active);
}

ENG_REGISTER_COMPONENT(AICharacterControl, "AICharacterControl") {
  c.Field("agent", &AICharacterControl::agent);
  c.Field("character", &AICharacterControl::character);
  c.Field("playerRoot", &AICharacterControl::playerRoot);
  c.Field("deathSoundClips", &AICharacterControl::deathSoundClips);
  c.Field("minBoundsPoint", &AICharacterControl::minBoundsPoint);
  c.Field("maxBoundsPoint", &AICharacterControl::maxBoundsPoint);
  c.Field("boundsSize", &AICharacterControl::boundsSize);
  c.Field("isPanic", &AICharacterControl::isPanic);
  c.Handler("OnDeath", &AICharacterControl::OnDeath);
}

}  // namespace game
