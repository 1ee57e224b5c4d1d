#pragma once
// The small rig both grapples are tried on: a hero at the origin facing +z with a kinematic
// body (it stands where the test puts it; the pulls still switch its gravity) and a capsule,
// the launcher at chest height in front of him, the rope start at his right shoulder and the
// obstacle probe at his waist, plus helpers for the walls, posts and crates he hooks or bumps.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/traversal/GrappleTest.h"
#include "game/traversal/Grapplinghook.h"
#include "game/traversal/hookdetector.h"
#include "support/EngineFixture.h"

namespace testsupport {

inline void ExpectNear(const eng::Vec3& actual, const eng::Vec3& expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

class GrappleRigTest : public EngineTest {
 protected:
  // A new scene holding the hero and his launcher, as loading a level makes one. The parts
  // carry the names the Grapplinghook looks them up by.
  void BuildHero() {
    scene = &NewScene();
    hero = scene->CreateGameObject("Hero");
    body = hero->AddComponent<eng::Rigidbody>();
    body->isKinematic = true;
    hero->AddComponent<eng::CapsuleCollider>();
    holder = Part("HookHolder", {0, 1.5f, 0.6f});
    ropeStart = Part("HookIniale", {0.3f, 1.5f, 0.5f});
    probe = Part("PlayerOrigin", {0, 1.0f, 0.6f});
  }

  // The hook resting in the launcher (a small trigger that reports its contacts, carrying the
  // rope), the audio source it clanks through, the animator's swing flag, and the
  // Grapplinghook: the hook flies at 30 units a second up to 20 units out and pulls the hero
  // at 12.
  game::Grapplinghook* MountGrapplinghook() {
    audio = hero->AddComponent<eng::AudioSource>();
    audio->playOnAwake = false;
    anim = hero->AddComponent<eng::Animator>();
    anim->parameters = {{"isSwing", eng::AnimatorParameterType::Bool, {}}};
    hook = scene->CreateGameObject("Hook", &holder->transform());
    hook->SetLayer(2);  // the probe must not see the hook resting at the launcher
    auto* trigger = hook->AddComponent<eng::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.25f;
    AddRope(*hook);
    hook->AddComponent<game::hookdetector>()->Player = hero;

    auto* grapple = hero->AddComponent<game::Grapplinghook>();
    grapple->HookTravelSpeed = 30;
    grapple->PlayerTravelSpeed = 12;
    grapple->maxDistance = 20;
    // A long clip, so that every attach sound of a test is still counted when it is checked.
    grapple->hooksound = eng::AudioClip::Load("synth:music");
    return grapple;
  }

  // The ray-aimed grapple, aiming from the launcher (which then carries the rope) at whatever
  // is tagged "Hookable" up to 30 units ahead, and pulling the hero at 6 units a second.
  game::GrappleTest* MountGrappleTest() {
    AddRope(*holder);
    auto* grapple = hero->AddComponent<game::GrappleTest>();
    grapple->HookOrigin = holder;
    grapple->RopeOrigin = ropeStart;
    grapple->playerorigin = probe;
    grapple->HookableObjectsTag = "Hookable";
    grapple->maxDistance = 30;
    grapple->TravelSpeed = 6;
    return grapple;
  }

  // A solid box of `size` centred at `at`.
  eng::GameObject* Box(const std::string& name, const std::string& tag, const eng::Vec3& at, const eng::Vec3& size) {
    eng::GameObject* g = scene->CreateGameObject(name);
    g->tag = tag;
    g->transform().SetPosition(at);
    g->AddComponent<eng::BoxCollider>()->size = size;
    return g;
  }
  // An object with no collider to hook onto by hand.
  eng::GameObject* Post(const eng::Vec3& at) {
    eng::GameObject* g = scene->CreateGameObject("Post");
    g->transform().SetPosition(at);
    return g;
  }

  eng::Scene* scene = nullptr;
  eng::GameObject *hero = nullptr, *holder = nullptr, *ropeStart = nullptr, *probe = nullptr;
  eng::GameObject* hook = nullptr;  // the Grapplinghook's hook, once mounted
  eng::Rigidbody* body = nullptr;
  eng::AudioSource* audio = nullptr;
  eng::Animator* anim = nullptr;

 private:
  eng::GameObject* Part(const char* name, const eng::Vec3& local) {
    eng::GameObject* g = scene->CreateGameObject(name, &hero->transform());
    g->transform().SetLocalPosition(local);
    return g;
  }
  static void AddRope(eng::GameObject& g) {
    g.AddComponent(eng::ClassRegistry::Instance().Find("LineRenderer")->create());
  }
};

}  // namespace testsupport
