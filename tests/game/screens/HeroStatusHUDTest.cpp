// The level HUD's hero readouts: the texts it writes and the health bar following the hero.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/HeroStatusHUD.h"
#include "packages/character/Health.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

TEST(HeroStatusFormat, HealthAndAmmoTexts) {
  struct Case {
    float health;
    const char* text;
  };
  for (const Case& c : {Case{100, "100"}, Case{0.2f, "1"}, Case{37.5f, "38"}, Case{0, "0"}, Case{-5, "0"}})
    EXPECT_EQ(FormatHealth(c.health), c.text) << c.health;
  EXPECT_EQ(FormatAmmo(12, 7, 48), "7 / 48");
  EXPECT_EQ(FormatAmmo(1, 0, 0), "0 / 0");
  EXPECT_EQ(FormatAmmo(0, 0, 0), "");  // bare hands take no ammunition
}

class HeroStatusHUDTest : public testsupport::EngineTest {};

TEST_F(HeroStatusHUDTest, FollowsTheHerosHealthEveryFrame) {
  eng::Scene& s = NewScene();
  eng::GameObject* hero = s.CreateGameObject("Hero");
  character::Health* health = hero->AddComponent<character::Health>();
  eng::GameObject* hudObject = s.CreateGameObject("HUD");
  auto* hud = hudObject->AddComponent<HeroStatusHUD>();
  hud->hero = hero;
  hud->healthText = s.CreateGameObject("Value")->AddComponent<eng::Text>();
  hud->healthFill = s.CreateGameObject("Fill")->AddComponent<eng::RectTransform>();
  hud->healthFill->anchorMax = {1, 1};
  Step();
  EXPECT_EQ(hud->healthText->text, "100");
  EXPECT_FLOAT_EQ(hud->healthFill->anchorMax.x, 1.0f);

  health->Damage(60);
  Step();
  EXPECT_EQ(hud->healthText->text, "40");
  EXPECT_NEAR(hud->healthFill->anchorMax.x, 0.4f, 1e-5f);
  EXPECT_FLOAT_EQ(hud->healthFill->anchorMax.y, 1.0f);  // only the width follows

  health->Kill();
  Step();
  EXPECT_EQ(hud->healthText->text, "0");
  EXPECT_FLOAT_EQ(hud->healthFill->anchorMax.x, 0.0f);

  // A hero that is gone leaves the readouts as they were, without failing.
  eng::DestroyImmediate(hero);
  Step();
  EXPECT_EQ(hud->healthText->text, "0");
}

}  // namespace
}  // namespace game
