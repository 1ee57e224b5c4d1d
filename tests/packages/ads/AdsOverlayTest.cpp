// The test ads on screen: the overlay follows the ads state, its close controls are real
// buttons reached through the interface routing, and the rewarded video counts down.
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/UiDriver.h"
#include "engine/ui/Text.h"
#include "packages/ads/AdsMediation.h"
#include "packages/ads/AdsOverlay.h"
#include "support/GameContentFixture.h"

namespace {

using namespace eng;

// The tests change the shared AdsMediation state, let a frame pass so the overlay can follow it,
// and look up the overlay's objects by path in the active scene. Taps go the other way: a pointer
// press enters the input queue, reaches a close button and changes the ads state. SetUp
// initialises the ads after creating the scene, so a test can request an ad straight away.
class AdsOverlayTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    ads::AdsMediation::Instance().Reset();
    NewScene();
    ads.Initialise();
  }
  void TearDown() override {
    // The time scale is global and one test sets it to 0, so it is put back before later tests
    // run.
    Time::SetTimeScale(1);
    ads::AdsMediation::Instance().Reset();
    GameContentTest::TearDown();
  }
  GameObject* Part(const std::string& path) { return engine->activeScene()->FindByPath("Ads Overlay/" + path); }
  // An existing part still counts as hidden when it or a parent is inactive; a part that was not
  // created counts as hidden too.
  bool Shown(const std::string& path) {
    GameObject* g = Part(path);
    return g && g->activeInHierarchy();
  }
  // A tap at the centre of `path`, through the same routing a finger takes.
  void Tap(const std::string& path) {
    GameObject* g = Part(path);
    ASSERT_NE(g, nullptr) << path;
    std::optional<Vec2> p = UiDriver::Get()->ScreenPointOf(*g);
    ASSERT_TRUE(p.has_value());
    GameObject* hit = UiDriver::Get()->HitTest(*p);
    // The hit may be a child of the button, such as its label. Checking before the press is queued
    // makes a covered button fail with its path. A failed ASSERT leaves only this helper, and the
    // calling test carries on.
    ASSERT_TRUE(hit && (hit == g || hit->transform().IsChildOf(g->transform()))) << path << " does not take the tap";
    // Down and Up are queued together, so the single Step handles the whole tap.
    Input::QueuePointer({0, PointerPhase::Down, *p});
    Input::QueuePointer({0, PointerPhase::Up, *p});
    Step(1);
  }
  ads::AdsMediation& ads = ads::AdsMediation::Instance();
  std::vector<bool> outcomes;
};

TEST_F(AdsOverlayTest, NoOverlayUntilAnAdIsShownThenTheBannerFollowsTheState) {
  Step(3);
  EXPECT_EQ(Part(""), nullptr);
  ads.ShowBanner(ads::BannerPosition::Top, ads::BannerKind::Standard);
  Step(1);
  EXPECT_TRUE(Shown("Banner"));
  EXPECT_FALSE(Shown("Interstitial"));
  EXPECT_FALSE(Shown("RewardedVideo"));
  Tap("Banner/Close");
  EXPECT_FALSE(ads.bannerShown());
  Step(1);
  EXPECT_FALSE(Shown("Banner"));
}

TEST_F(AdsOverlayTest, TheInterstitialCoversTheScreenUntilItsCloseButtonIsTapped) {
  ads.ShowInterstitial();
  Step(1);
  ASSERT_TRUE(Shown("Interstitial"));
  // Every touch outside the close control lands on the ad, not on the game beneath.
  GameObject* hit = UiDriver::Get()->HitTest({5, 700});
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->transform().IsChildOf(Part("Interstitial")->transform()) || hit == Part("Interstitial"));
  Tap("Interstitial/Close");
  EXPECT_FALSE(ads.interstitialShown());
  EXPECT_FALSE(Shown("Interstitial"));
}

TEST_F(AdsOverlayTest, TheRewardedVideoCountsDownAndItsOutcomeReachesTheCaller) {
  struct Case {
    const char* name;
    float watchSeconds;
    bool closeEarly, outcome;
  };
  // Both rows use the same ads state, so the first video must be over before the second is
  // requested.
  for (Case c : {Case{"watched to the end", 3.2f, false, true}, Case{"closed early", 1.0f, true, false}}) {
    SCOPED_TRACE(c.name);
    outcomes.clear();
    ads::AdsMediation::settings.rewardedVideoSeconds = 3;
    Time::SetTimeScale(0);  // the game behind is paused; the video plays on real time
    ads.ShowRewardedVideo([this](bool done) { outcomes.push_back(done); });
    Step(1);
    ASSERT_TRUE(Shown("RewardedVideo"));
    // One frame in, about 2.98 s are left, shown as 3. After 60 more, about 1.98 s are left, shown
    // as 2.
    EXPECT_EQ(Part("RewardedVideo/Countdown")->GetComponent<Text>()->text, "Reward in 3 s");
    Step(60);
    EXPECT_EQ(Part("RewardedVideo/Countdown")->GetComponent<Text>()->text, "Reward in 2 s");
    if (c.closeEarly) Tap("RewardedVideo/Close");
    else Step(static_cast<int>((c.watchSeconds - 1) * 60));
    EXPECT_EQ(outcomes, std::vector<bool>{c.outcome});
    Step(1);
    EXPECT_FALSE(Shown("RewardedVideo"));
  }
}

TEST_F(AdsOverlayTest, CountdownTextRoundsUpToWholeSeconds) {
  struct Case {
    float left;
    const char* text;
  };
  // 2.01 tells rounding up from rounding to nearest, which would give 2. The negative row covers a
  // last frame that overshoots the end: the text stops at 0.
  for (Case c : {Case{3, "Reward in 3 s"}, Case{2.01f, "Reward in 3 s"}, Case{0.2f, "Reward in 1 s"},
                 Case{0, "Reward in 0 s"}, Case{-1, "Reward in 0 s"}})
    EXPECT_EQ(ads::AdsOverlay::CountdownText(c.left), c.text) << c.left;
}

}  // namespace
