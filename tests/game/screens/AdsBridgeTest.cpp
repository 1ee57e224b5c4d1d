// The game's ads bridge: the interstitial gate in game time, the banner put up on the first
// frame, rewarded videos that change nothing through the bridge.
#include "engine/core/Time.h"
#include "game/screens/Bannerads.h"
#include "game/screens/FBAdsManager.h"
#include "packages/ads/AdsMediation.h"
#include "support/GameContentFixture.h"

namespace {

using namespace eng;

class AdsBridgeTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    Fresh();
  }
  // A new scene with a new bridge over a fresh ads package.
  void Fresh() {
    ads::AdsMediation::Instance().Reset();
    Scene& s = NewScene();
    bridge = s.CreateGameObject("Ads")->AddComponent<game::FBAdsManager>();
    Step(1);
  }
  void TearDown() override {
    Time::SetTimeScale(1);
    ads::AdsMediation::Instance().Reset();
    GameContentTest::TearDown();
  }
  // Runs `seconds` of real time at `scale`, closing any interstitial at once as a player would.
  void Play(float seconds, float scale = 1) {
    Time::SetTimeScale(scale);
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) {
      Step(1, 0.02f);
      if (ads.interstitialShown()) ads.Close();
    }
    Time::SetTimeScale(1);
  }
  ads::AdsMediation& ads = ads::AdsMediation::Instance();
  game::FBAdsManager* bridge = nullptr;
};

TEST_F(AdsBridgeTest, CreationInitialisesTheAdsAndBanneradsPutsUpTheTopBanner) {
  EXPECT_TRUE(ads.initialised());
  EXPECT_FALSE(ads.bannerShown());
  engine->activeScene()->CreateGameObject("Banner")->AddComponent<game::Bannerads>();
  Step(1);
  EXPECT_TRUE(ads.bannerShown());
  EXPECT_EQ(ads.bannerPosition(), ads::BannerPosition::Top);
  EXPECT_EQ(ads.bannerKind(), ads::BannerKind::Standard);
  bridge->HideBanner();
  EXPECT_FALSE(ads.bannerShown());
  bridge->ShawBanner();
  EXPECT_TRUE(ads.bannerShown());
}

TEST_F(AdsBridgeTest, InterstitialsPassAtMostOncePerIntervalOfGameTime) {
  // Each step: play for `wait` seconds at time scale `scale`, then ask for an interstitial.
  struct Ask {
    float wait, scale;
    int shownSoFar;
  };
  struct Case {
    const char* name;
    std::vector<Ask> asks;
  };
  for (const Case& c : {
           Case{"the first request passes whatever time holds", {{0, 1, 1}}},
           Case{"5 s apart the second is ignored", {{0, 1, 1}, {5, 1, 1}}},
           Case{"15 s after the last passed one", {{0, 1, 1}, {15.02f, 1, 2}}},
           Case{"an ignored request does not reset the interval", {{0, 1, 1}, {5, 1, 1}, {10.02f, 1, 2}}},
           Case{"a minute paused does not count", {{0, 1, 1}, {60, 0, 1}, {14, 1, 1}, {1.02f, 1, 2}}},
       }) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (const Ask& a : c.asks) {
      Play(a.wait, a.scale);
      bridge->ShowInterstitial();
      EXPECT_EQ(ads.interstitialsShown(), a.shownSoFar);
      EXPECT_TRUE(bridge->isInterShowed);
      ads.Close();
    }
  }
}

TEST_F(AdsBridgeTest, ThePassedRequestRestartsTheIntervalEvenWhenNoAdCouldShow) {
  ads::AdsMediation::settings.adsAvailable = false;
  Play(3);
  EXPECT_NEAR(bridge->time, 3.02f, 0.03f);
  bridge->ShowInterstitial();
  EXPECT_EQ(bridge->time, 0);
  EXPECT_TRUE(bridge->isInterShowed);
  EXPECT_EQ(ads.interstitialsShown(), 0);
  Play(15.02f);
  EXPECT_FALSE(bridge->isInterShowed);
}

TEST_F(AdsBridgeTest, RewardedVideosWatchedOrNotChangeNothingThroughTheBridge) {
  for (bool closeEarly : {false, true}) {
    SCOPED_TRACE(closeEarly ? "closed early" : "watched");
    Fresh();
    bridge->ShowRewardedVideo();
    EXPECT_TRUE(ads.videoPlaying());
    if (closeEarly) ads.Close();
    Play(4);
    EXPECT_FALSE(ads.videoPlaying());
    EXPECT_EQ(ads.videosStarted(), 1);
    EXPECT_FALSE(bridge->isInterShowed);
    EXPECT_EQ(ads.interstitialsShown(), 0);
  }
  // The bridge may be gone by the time the package answers.
  bridge->ShowRewardedVideo();
  DestroyImmediate(&bridge->gameObject());
  Play(4);
  EXPECT_FALSE(ads.videoPlaying());
}

}  // namespace
