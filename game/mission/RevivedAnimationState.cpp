#include "game/mission/RevivedAnimationState.h"

#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "packages/character/EventHandler.h"

namespace game {

void RevivedAnimationState::OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo&, int) {
  animator.SetBool("revived", false);
  eng::Transform& t = animator.transform();
  eng::NavMeshHit hit;
  // With no mesh within reach the character stays where it is rather than being sent to the
  // failed query's far-away position.
  if (eng::NavMesh::SamplePosition(t.position(), hit, 50.0f, 1)) t.SetPosition(hit.position);
  character::EventHandler::ExecuteEvent(animator.gameObject(), character::events::Respawn);
}

ENG_REGISTER_STATE_BEHAVIOUR(RevivedAnimationState, "RevivedAnimationState");

}  // namespace game
