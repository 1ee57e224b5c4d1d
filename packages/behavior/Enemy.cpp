/*
 * Steers an enemy by feeding shared variables to the BehaviorTree on the same object and switching
 * that tree on and off. Awake subscribes to character events, Start does the first target search,
 * and Update repeats the search while there is no target, refreshes the aim point and passes
 * walking speed to the animator. Death, by event or found in Start, sets dead_, which nothing here
 * clears; Update and the event handlers test it, so a dead enemy stays inert.
 */
#include "packages/behavior/Enemy.h"

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "packages/behavior/BehaviorTree.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"

namespace behavior {
using namespace eng;

ENG_REGISTER_COMPONENT(Enemy, "Enemy") {
  c.Field("targetTag", &Enemy::targetTag);
  c.Field("targetCenterName", &Enemy::targetCenterName);
  c.Field("targetCenterHeight", &Enemy::targetCenterHeight);
  c.Field("drops", &Enemy::drops);
  c.Field("dropChance", &Enemy::dropChance);
  c.Field("corpseTime", &Enemy::corpseTime);
  c.Field("strideScale", &Enemy::strideScale);
  c.ReadOnly("dead", [](const Enemy& e) { return Json(e.dead()); });
}

void Enemy::Awake() {
  character::EventHandler::RegisterEvent(gameObject(), character::events::Death, this, [this] { OnDeath(); });
  // Knocked down (KnockDownReaction): the tree stands still until the enemy is on its feet.
  character::EventHandler::RegisterEvent(gameObject(), character::events::KnockDown, this, [this] {
    if (auto* tree = gameObject().GetComponent<BehaviorTree>()) tree->SetEnabled(false);
  });
  character::EventHandler::RegisterEvent(gameObject(), character::events::GetUp, this, [this] {
    // An enemy killed while knocked down may still get this event; without the test its tree would
    // start again on a corpse.
    if (dead_) return;
    if (auto* tree = gameObject().GetComponent<BehaviorTree>()) tree->SetEnabled(true);
  });
  character::EventHandler::RegisterEvent(gameObject(), character::events::HealthDamage, this,
                                         [this](character::DamageInfo info) {
                                           // Shot from out of sight: go and look where the shot came from.
                                           if (dead_ || !info.attacker) return;
                                           auto* tree = gameObject().GetComponent<BehaviorTree>();
                                           // An alerted tree keeps its current LastSeen, so later
                                           // hits do not pull it away.
                                           if (!tree || tree->variables().GetBool("Alert"))
                                             return;  // already on to someone
                                           // Passes a point, not the object: the tree gets the
                                           // place where the attacker stood at the hit and does
                                           // not follow them.
                                           tree->SetVariableValue("LastSeen", info.attacker->transform().position());
                                           tree->SetVariableValue("Alert", true);
                                         });
}

void Enemy::Start() {
  if (character::Health* h = gameObject().GetComponent<character::Health>(); h && !h->IsAlive())
    OnDeath();  // placed dead
  if (!dead_) FindTarget();
}

// A failed search still writes a null Pell, which clears a stale target. Pell Center is set here
// just when the named descendant exists; otherwise Update supplies a point.
void Enemy::FindTarget() {
  Scene* scene = gameObject().scene();
  GameObject* t = scene ? scene->FindWithTag(targetTag) : nullptr;
  target_ = t;
  Transform* centerPart = t ? t->transform().FindDescendant(targetCenterName) : nullptr;
  center_ = centerPart ? &centerPart->gameObject() : nullptr;
  if (auto* tree = gameObject().GetComponent<BehaviorTree>()) {
    tree->SetVariableValue("Pell", t);
    if (GameObject* c = center_.Get()) tree->SetVariableValue("Pell Center", c);
  }
}

void Enemy::Update() {
  if (dead_) return;
  lookAgain_ -= Time::deltaTime();
  // The timer keeps falling while a target exists, so a lost target is searched for at once, then
  // every half second.
  if (!target_ && lookAgain_ <= 0) {
    lookAgain_ = 0.5f;
    FindTarget();
  }
  // A point does not follow the target, so it is rewritten each frame: feet at height 2 give 3.2
  // with the default 1.2.
  if (GameObject* t = target_.Get(); t && !center_)
    if (auto* tree = gameObject().GetComponent<BehaviorTree>())
      tree->SetVariableValue("Pell Center", t->transform().position() + Vec3::Up() * targetCenterHeight);
  if (auto* anim = gameObject().GetComponent<Animator>()) {
    auto* agent = gameObject().GetComponent<NavMeshAgent>();
    Vec3 v = agent && agent->isActiveAndEnabled() ? agent->velocity() : Vec3::Zero();
    v.y = 0;
    // With the default scale, 5 metres per second on the ground gives 3.
    if (anim->HasParameter("Speed")) anim->SetFloat("Speed", v.Length() * strideScale);
  }
}

void Enemy::OnDeath() {
  // Keeps a second call from dropping another bonus.
  if (dead_) return;
  dead_ = true;
  GameObject& self = gameObject();
  if (auto* tree = self.GetComponent<BehaviorTree>()) tree->SetEnabled(false);
  if (auto* agent = self.GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
  if (auto* anim = self.GetComponent<Animator>()) {
    if (anim->HasParameter("Dead")) anim->SetBool("Dead", true);
    if (anim->HasParameter("Aim")) anim->SetBool("Aim", false);
  }
  // The body no longer stops bullets or blocks the way.
  for (Collider* c : self.GetComponentsInChildren<Collider>()) c->SetEnabled(false);
  if (!drops.empty() && Random::value() < dropChance) {
    // An entry that tests false still takes part in the draw and then leaves nothing.
    const TemplateRef& drop = drops[static_cast<size_t>(Random::Range(0, static_cast<int>(drops.size())))];
    if (drop) Instantiate(drop, self.transform().position() + Vec3::Up() * 0.6f, Quat::Identity());
  }
  // Zero or less leaves the body in place.
  if (corpseTime > 0) Destroy(&self, corpseTime);
}

}  // namespace behavior
