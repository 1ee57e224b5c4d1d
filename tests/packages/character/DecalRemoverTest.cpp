// Decal remover: bullet holes go after their lifetime, or at once when asked.
#include "packages/character/DecalRemover.h"
#include "support/EngineFixture.h"

namespace {

using DecalRemoverTest = testsupport::EngineTest;

TEST_F(DecalRemoverTest, ADecalGoesAfterItsLifetimeOrWhenAsked) {
  eng::Scene& s = NewScene();
  eng::GameObject* old = s.CreateGameObject("BulletHole");
  old->AddComponent<character::DecalRemover>()->lifetime = 0.5f;
  eng::GameObject* asked = s.CreateGameObject("BulletHole");
  auto* remover = asked->AddComponent<character::DecalRemover>();
  remover->lifetime = 0;  // kept until removed
  eng::Ref<eng::GameObject> a(old), b(asked);
  Step(20);
  EXPECT_TRUE(a);
  Step(20);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  remover->RemoveDecal();
  Step();
  EXPECT_FALSE(b);
}

}  // namespace
