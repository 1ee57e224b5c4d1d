// The small hooks between characters, the mission flow and the on-screen controls.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorData.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "game/mission/OnPlayerDeath.h"
#include "game/mission/RandomEnemySkin.h"
#include "game/mission/RevivedAnimationState.h"
#include "game/mission/desibleabilities.h"
#include "game/screens/GameUI.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"
#include "support/EngineFixture.h"
#include "support/NavBake.h"

namespace game {
namespace {

using CombatantHooksTest = testsupport::EngineTest;

// Scenes are built by hand, one hook is driven in them, and the outcome is read from the objects
// around it. The grapple button and the enemy skins get their turn through Step. The hero's death
// is driven through an event and the revival through a direct OnStateExit call, so both are
// checked at once, without a further frame. The enemies are filled while inactive and then
// activated, so their components wake with the data in place.
TEST_F(CombatantHooksTest, GrappleButtonShowsOnlyWhileBareHanded) {
  eng::Scene& s = NewScene();
  auto* d = s.CreateGameObject("Abilities")->AddComponent<desibleabilities>();
  eng::GameObject* items[6];
  const char* names[6] = {"Fist", "Pistol", "Assault", "Rocket", "Sniper", "Shotgun"};
  for (int i = 0; i < 6; ++i) items[i] = s.CreateGameObject(names[i]);
  d->Fist = items[0];
  d->pistol = items[1];
  d->assault = items[2];
  d->rocket = items[3];
  d->sniper = items[4];
  d->shotgun = items[5];
  eng::GameObject* button = s.CreateGameObject("GrappleButton");
  d->grappler = button->AddComponent<eng::Button>();

  struct Case {
    bool fist, pistol;
    bool shown;
  };
  // The second case shows that an active fist is not enough once the pistol is out too, the third
  // that holding nothing does not count as bare-handed. The pistol stands in for the guns; the
  // other four stay inactive.
  for (Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    items[0]->SetActive(c.fist);
    items[1]->SetActive(c.pistol);
    for (int i = 2; i < 6; ++i) items[i]->SetActive(false);
    Step();
    EXPECT_EQ(button->activeSelf(), c.shown) << "fist " << c.fist << " pistol " << c.pistol;
  }
}

TEST_F(CombatantHooksTest, HeroDeathEndsTheRunOnceAtZeroOrBelow) {
  eng::Scene& s = NewScene();
  auto* ui = s.CreateGameObject("GameUI")->AddComponent<GameUI>();  // no panels: the offer cannot open
  eng::GameObject* hero = s.CreateGameObject("Hero");
  hero->AddComponent<OnPlayerDeath>();
  Step();
  // Just above zero must not end the run, which rules out a tolerance around zero.
  character::EventHandler::ExecuteEvent(*hero, character::events::HealthAmountChange, 0.01f);
  EXPECT_FALSE(ui->gameOver());
  character::EventHandler::ExecuteEvent(*hero, character::events::HealthAmountChange, -3.0f);  // counts as zero
  EXPECT_TRUE(ui->gameOver());
}

TEST_F(CombatantHooksTest, EnemySkinIsPickedPerEnemyOnItsOwnMaterial) {
  eng::Scene& s = NewScene();
  std::map<std::string, int> seen;
  // Sixty enemies over three skins give about 20 each, so the floor of more than 8 leaves ample
  // room for chance.
  for (int i = 0; i < 60; ++i) {
    eng::GameObject* e = s.CreateGameObject("Enemy");
    e->SetActive(false);
    e->AddComponent<eng::SkinnedMeshRenderer>();
    e->AddComponent<RandomEnemySkin>()->skins = {"builtin:checker", "builtin:grid", "builtin:asphalt"};
    e->SetActive(true);
    Step();
    const auto& tex = e->GetComponent<eng::SkinnedMeshRenderer>()->material().mainTexture;
    ASSERT_TRUE(tex);
    for (const char* n : {"builtin:checker", "builtin:grid", "builtin:asphalt"})
      if (tex == eng::Texture2D::Named(n)) ++seen[n];
  }
  EXPECT_EQ(seen.size(), 3u) << "each skin turns up";
  for (auto& [name, count] : seen) EXPECT_GT(count, 8) << name;
}

TEST_F(CombatantHooksTest, LeavingTheRevivalStatePutsTheCharacterOnTheMeshThenRespawnsIt) {
  eng::Scene& s = NewScene();
  testsupport::BakeFlatGround(s, 20);

  eng::GameObject* enemy = s.CreateGameObject("Enemy");
  enemy->transform().SetPosition({3, 6, 4});
  enemy->SetActive(false);
  auto* anim = enemy->AddComponent<eng::Animator>();
  anim->parameters.push_back({"revived", eng::AnimatorParameterType::Bool, {}});
  enemy->SetActive(true);
  anim->SetBool("revived", true);
  ASSERT_TRUE(anim->GetBool("revived"));
  int respawns = 0;
  // The start value lies far from the mesh height, so the check near 0 fails if the event never
  // arrives.
  float yAtRespawn = 99;
  // The height is taken inside the handler because a reading after OnStateExit could not tell
  // whether the move came before or after the event.
  character::EventHandler::RegisterEvent(*enemy, character::events::Respawn, nullptr, [&] {
    ++respawns;
    yAtRespawn = enemy->transform().position().y;
  });
  RevivedAnimationState hook;
  hook.OnStateExit(*anim, eng::AnimatorStateInfo{}, 0);
  EXPECT_FALSE(anim->GetBool("revived"));
  EXPECT_EQ(respawns, 1);
  EXPECT_NEAR(yAtRespawn, 0.0f, 0.3f) << "moved onto the mesh before the event";
  EXPECT_NEAR(enemy->transform().position().x, 3.0f, 0.5f);
}

}  // namespace
}  // namespace game
