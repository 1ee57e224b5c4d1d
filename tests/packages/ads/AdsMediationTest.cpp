// The ads stand-in: rewarded videos that complete in real time, close early or fail; banner
// and interstitial state; settings chosen from scene data.
#include "engine/core/Time.h"
#include "packages/ads/AdsMediation.h"
#include "packages/ads/AdsTestSettings.h"
#include "support/GameContentFixture.h"

namespace {

using ads::AdsMediation;

// The tests share one AdsMediation instance whose state and static settings outlive a test, so
// Reset runs before and after each of them. A test adjusts the settings, asks for an ad and moves
// time on with Step, where 60 frames make about one second. It then reads the ad state, or the
// list of outcomes filled by the callback from Record.
class AdsMediationTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    AdsMediation::Instance().Reset();
    NewScene();
  }
  void TearDown() override {
    AdsMediation::Instance().Reset();
    GameContentTest::TearDown();
  }
  AdsMediation& ads = AdsMediation::Instance();
  std::vector<bool> outcomes;
  // The callback captures the fixture itself, so it must not be called after the fixture is gone.
  // Appending, instead of keeping a flag, lets a test check the order of the answers and that each
  // came once.
  AdsMediation::RewardedCallback Record() {
    return [this](bool completed) { outcomes.push_back(completed); };
  }
};

TEST_F(AdsMediationTest, ARewardedVideoPlaysForItsRealSecondsEvenWhilePausedThenRewards) {
  ads.Initialise();
  AdsMediation::settings.rewardedVideoSeconds = 3;
  eng::Time::SetTimeScale(0);  // the game is paused behind the ad
  ads.ShowRewardedVideo(Record());
  EXPECT_TRUE(ads.videoPlaying());
  // One of the three seconds passes here, leaving about 2. The 125 frames further down bring the
  // total to 185, about 3.08 s, just past the end so that rounding of frame times does not matter.
  Step(60);
  EXPECT_NEAR(ads.videoSecondsLeft(), 2, 0.05f);
  EXPECT_TRUE(outcomes.empty());
  Step(125);
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_FALSE(ads.videoPlaying());
  Step(60);
  EXPECT_EQ(outcomes.size(), 1u);  // called back once
}

TEST_F(AdsMediationTest, AVideoClosedEarlyOrUnavailableCallsBackFalse) {
  struct Case {
    const char* what;
    bool initialise, available, completes;
  };
  const Case cases[] = {
      {"not initialised", false, true, true},
      {"no ads", true, false, true},
      {"video fails to load", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ads.Reset();
    // Without this, the second row would compare {false, false} with {false}.
    outcomes.clear();
    if (c.initialise) ads.Initialise();
    AdsMediation::settings.adsAvailable = c.available;
    AdsMediation::settings.rewardedVideoCompletes = c.completes;
    ads.ShowRewardedVideo(Record());
    // The refusal arrives on the next frame, so a caller can finish its own work after the request
    // before the callback runs.
    EXPECT_TRUE(outcomes.empty());  // never inside the request
    EXPECT_FALSE(ads.videoPlaying());
    Step();
    EXPECT_EQ(outcomes, std::vector<bool>{false});
  }

  ads.Reset();
  outcomes.clear();
  ads.Initialise();
  ads.ShowRewardedVideo(Record());
  Step(30);
  // Close answers at once, with no Step between it and the check. The 300 frames after it outlast
  // the rest of the video and show that its normal end adds no second answer.
  ads.Close();  // the player closes it half-way
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  Step(300);
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(AdsMediationTest, BannersAndInterstitialsShowOnlyWhenAdsAreAvailable) {
  ads.Initialise();
  ads.ShowBanner(ads::BannerPosition::Top, ads::BannerKind::Standard);
  EXPECT_TRUE(ads.bannerShown());
  EXPECT_EQ(ads.bannerPosition(), ads::BannerPosition::Top);
  ads.HideBanner();
  EXPECT_FALSE(ads.bannerShown());

  ads.ShowInterstitial();
  EXPECT_TRUE(ads.interstitialShown());
  ads.ShowInterstitial();  // one at a time
  EXPECT_EQ(ads.interstitialsShown(), 1);
  Step(600);
  EXPECT_TRUE(ads.interstitialShown());  // stays until closed
  ads.Close();
  EXPECT_FALSE(ads.interstitialShown());

  // Availability is read at each request, so turning it off after Initialise still blocks new ads.
  AdsMediation::settings.adsAvailable = false;
  ads.ShowBanner(ads::BannerPosition::Bottom, ads::BannerKind::Smart);
  ads.ShowInterstitial();
  EXPECT_FALSE(ads.bannerShown());
  EXPECT_FALSE(ads.interstitialShown());
}

TEST_F(AdsMediationTest, SceneDataChoosesTheBehaviourAndTheCloseControlEndsTheAd) {
  std::string file = WriteContent("scenes/ads.json", R"({"objects": [
    {"name": "Ads", "components": [{"type": "AdsTestSettings", "rewardedVideoSeconds": 0.5, "interstitialSeconds": 1}]}]})");
  // Loading the scene lets the component put its values into the shared settings, so it has to
  // come before the requests. 61 frames then just pass the 1 s interstitial and 31 just pass the
  // 0.5 s video.
  engine->LoadSceneFileNow(file);
  ads.Initialise();
  ads.ShowInterstitial();
  Step(61);
  EXPECT_FALSE(ads.interstitialShown());  // closed itself after 1 s
  ads.ShowRewardedVideo(Record());
  Step(31);
  EXPECT_EQ(outcomes, std::vector<bool>{true});

  ads.ShowRewardedVideo(Record());
  engine->activeScene()->Find("Ads")->GetComponent<ads::AdsTestSettings>()->CloseAd();
  // The extra parentheses are needed because the macro would otherwise split its arguments at the
  // comma inside the braces.
  EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
}

}  // namespace
