// The hook in the baked city level: the house and street-light templates give every level
// "Hookable" roof edges and lamp arms, and the hero hooks a
// rooftop and is pulled up to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/traversal/Grapplinghook.h"
#include "game/traversal/Rope.h"
#include "support/GameContentFixture.h"

namespace {

using eng::GameObject;
using eng::Vec3;
using game::Grapplinghook;

class GrappleLevelTest : public testsupport::GameContentTest {
 protected:
  // The game's hero, which carries the launcher, the hook and the Grapplinghook.
  GameObject* MakeHero(eng::Scene& scene) {
    return eng::Instantiate(eng::TemplateRef::Named("characters/hero"), Vec3{0, 0, 0}, eng::Quat::Identity());
  }

  // The launcher's ray meets `edge` first, no wall stands between the two, and the hero's
  // chest touches nothing solid but the hero (waypoint triggers mark the street).
  static bool ClearShot(const GameObject& hero, const Grapplinghook& grapple, const GameObject& edge) {
    const eng::Transform& holder = grapple.HookHolder->transform();
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(holder.position(), holder.forward(), hit, 25) || &hit.collider->gameObject() != &edge)
      return false;
    // Back from the point met to the launcher: a launcher inside a wall sees out of it.
    Vec3 towards = (holder.position() - hit.point).Normalized();
    float back = eng::Distance(hit.point, holder.position()) - 0.2f;
    if (eng::Physics::Raycast(hit.point + towards * 0.1f, towards, back, eng::kDefaultRaycastLayers,
                              eng::QueryTriggerInteraction::Ignore))
      return false;
    for (eng::Collider* c :
         eng::Physics::OverlapSphere(hero.transform().position() + Vec3{0, 1.2f, 0}, 0.6f, eng::kDefaultRaycastLayers,
                                     eng::QueryTriggerInteraction::Ignore))
      if (!c->transform().IsChildOf(hero.transform())) return false;
    return true;
  }
};

TEST_F(GrappleLevelTest, HeroHooksARooftopOfTheBakedCityAndIsPulledUpToIt) {
  std::string level = eng::Content::PathOf("levels/town32.json");
  if (!std::filesystem::exists(level)) GTEST_SKIP() << "the level is baked by the build: " << level;
  engine->LoadSceneFileNow(level, 1);
  eng::Scene& scene = *engine->activeScene();
  Step();

  int roofEdges = 0, lampArms = 0;
  for (GameObject* g : scene.FindGameObjectsWithTag("Hookable")) {
    roofEdges += g->name == "RoofEdge";
    lampArms += g->name == "LampHook";
  }
  EXPECT_GT(roofEdges, 100);
  EXPECT_GT(lampArms, 100);

  GameObject* hero = MakeHero(scene);
  Step();
  auto* grapple = hero->GetComponent<Grapplinghook>();
  ASSERT_TRUE(grapple->Hook && grapple->HookHolder && grapple->HookIniale && grapple->playerorigin)
      << "the launcher's parts are found by name";

  // Stand in the street 10 units from the middle of a house's roof edge (about 6 from its face), facing it, with
  // nothing between the launcher and the edge either way and nothing around the hero but its own parts.
  GameObject* target = nullptr;
  for (GameObject* edge : scene.FindGameObjectsWithTag("Hookable")) {
    if (edge->name != "RoofEdge" || edge->transform().position().y > 9) continue;
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
      eng::Quat facing = eng::Quat::Euler({0, yaw, 0});
      Vec3 at = edge->transform().position() - facing * Vec3::Forward() * 10.0f;
      hero->transform().SetPositionAndRotation({at.x, 0, at.z}, facing);
      eng::Physics::SyncTransforms();
      if (ClearShot(*hero, *grapple, *edge)) {
        target = edge;
        break;
      }
    }
    if (target) break;
  }
  ASSERT_NE(target, nullptr) << "no roof edge in clear view";
  Step();

  grapple->GivePer();
  Vec3 hookPoint;
  bool attached = false;
  float highest = 0, nearest = 1e9f;
  for (int i = 0; i < 600 && (!attached || Grapplinghook::Fired); ++i) {
    Step();
    if (!attached && grapple->hooked && Grapplinghook::Fired) {
      attached = true;
      hookPoint = grapple->Hook->transform().position();
      EXPECT_EQ(game::rope::Points(*grapple->Hook).size(), 2u);
    }
    if (attached) {
      highest = std::max(highest, hero->transform().position().y);
      nearest = std::min(nearest, eng::Distance(hero->transform().position(), hookPoint));
    }
  }
  ASSERT_TRUE(attached);
  EXPECT_EQ(grapple->HookedObject.Get(), target);
  EXPECT_FALSE(Grapplinghook::Fired);
  EXPECT_GT(hookPoint.y, target->transform().position().y - 1.8f) << "the hook bit into the roof edge's band";
  EXPECT_GT(highest, 2.0f) << "the hero was drawn up the facade";
  // The pull ends within 2 units of the hook, or when the facade stands within 1 unit in
  // front of the hero (the hook bites the band 0.7 out from the wall, above the hero).
  EXPECT_TRUE(nearest < 2.0f || eng::Log::Contains("object is nearby")) << "nearest " << nearest;
  EXPECT_FALSE(eng::Log::Contains("error"));
}

}  // namespace
