/*
 * Switches the components on a pedestrian's root object in step with the visibility of its
 * renderer. Start() settles the initial state and the two visibility callbacks follow later
 * changes, all through SetHumanActive(), which looks the components up afresh on each call and
 * passes over those the root lacks.
 */
#include "game/population/HumanOptimizer.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/population/AICharacterControl.h"
#include "packages/character/Health.h"
#include "packages/traffic/CharacterMover.h"

namespace game {

void HumanOptimizer::Start() {
  auto* renderer = gameObject().GetComponent<eng::Renderer>();
  // Without a renderer on this object nothing is switched, and the human stays as the scene set it
  // up.
  if (renderer && !renderer->isVisible()) SetHumanActive(false);
}

void HumanOptimizer::SetHumanActive(bool active) {
  eng::GameObject& root = transform().root().gameObject();
  // Returning before the first switch leaves a dead human's body and components in whatever state
  // they had.
  if (auto* health = root.GetComponent<character::Health>(); health && !health->IsAlive()) return;
  if (auto* body = root.GetComponent<eng::Rigidbody>()) body->SetKinematic(!active);
  if (auto* control = root.GetComponent<AICharacterControl>()) control->SetEnabled(active);
  if (auto* mover = root.GetComponent<traffic::CharacterMover>()) mover->SetEnabled(active);
  if (auto* agent = root.GetComponent<eng::NavMeshAgent>()) agent->SetEnabled(active);
  if (auto* animator = root.GetComponent<eng::Animator>()) animator->SetEnabled(active);
}

ENG_REGISTER_COMPONENT(HumanOptimizer, "HumanOptimizer") {}

}  // namespace game
