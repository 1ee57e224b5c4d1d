// The pedestrian templates: each carries what the city's population needs (agent, mover,
// health, audio, colliders tagged "Human"), and its body parts stay still until the body goes
// limp, when they fall to the ground as a loose body and come to rest on it.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "packages/traffic/CharacterMover.h"
#include "support/GameContentFixture.h"

namespace {

class PedestrianTemplateTest : public testsupport::GameContentTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(PedestrianTemplateTest, CarriesItsPartsAndGoesLimpOnlyWhenAsked) {
  eng::Scene& scene = NewScene();
  eng::GameObject* ground = scene.CreateGameObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<eng::BoxCollider>()->size = {20, 1, 20};
  eng::GameObject* p = eng::Instantiate(eng::TemplateRef::Named(GetParam()), {0, 0, 0}, eng::Quat::Identity());

  EXPECT_EQ(p->tag, "Human");
  EXPECT_TRUE(p->GetComponent<eng::NavMeshAgent>());
  EXPECT_TRUE(p->GetComponent<traffic::CharacterMover>());
  EXPECT_TRUE(p->GetComponent("Health"));
  EXPECT_TRUE(p->GetComponent<eng::AudioSource>());
  EXPECT_GE(p->GetComponent<eng::SkinnedMeshRenderer>()->parts.size(), 16u);
  eng::GameObject* hips = p->transform().Find("Hips") ? &p->transform().Find("Hips")->gameObject() : nullptr;
  ASSERT_TRUE(hips) << "the root of the body parts";

  // Standing: every body part's body is still and its colliders are off; all are tagged.
  std::vector<eng::Rigidbody*> bodies = hips->GetComponentsInChildren<eng::Rigidbody>();
  std::vector<eng::Collider*> colliders = hips->GetComponentsInChildren<eng::Collider>();
  ASSERT_FALSE(bodies.empty());
  ASSERT_GE(colliders.size(), 3u);
  for (eng::Rigidbody* b : bodies) EXPECT_TRUE(b->isKinematic) << b->gameObject().name;
  for (eng::Collider* c : colliders) {
    EXPECT_FALSE(c->enabled()) << c->gameObject().name;
    EXPECT_EQ(c->gameObject().tag, "Human") << c->gameObject().name;
  }
  Step(30);
  EXPECT_NEAR(hips->transform().position().y, 0.92f, 0.1f) << "stands while the parts are off";

  // Limp, as a dead pedestrian's control makes it: the parts fall and rest on the ground.
  p->GetComponent<eng::Rigidbody>()->SetKinematic(true);
  p->GetComponent<eng::Collider>()->isTrigger = true;
  p->GetComponent<eng::Animator>()->SetEnabled(false);
  for (eng::Rigidbody* b : bodies) b->SetKinematic(false);
  for (eng::Collider* c : colliders) c->SetEnabled(true);
  Step(240);
  float y = hips->transform().position().y;
  EXPECT_LT(y, 0.6f) << "fell down";
  EXPECT_GT(y, 0.0f) << "rests on the ground, not in it";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PedestrianTemplateTest,
                         ::testing::Values("pedestrians/office_worker", "pedestrians/shopper",
                                           "pedestrians/pensioner"));

}  // namespace
