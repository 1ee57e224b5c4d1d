/*
 * Passes ad requests from registered handlers on to the shared mediation object, and puts up the
 * top banner when a Bannerads starts. Awake() initialises the mediation, while Update() runs the
 * clock that reopens the gate ShowInterstitial() closes.
 */
#include "game/screens/AdsBridge.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "packages/ads/AdsMediation.h"

namespace eng {

ENG_REGISTER_COMPONENT(FBAdsManager, "FBAdsManager") {
  c.Field("isInterShowed", &FBAdsManager::isInterShowed);
  c.Field("interFrequence", &FBAdsManager::interFrequence);
  c.Field("time", &FBAdsManager::time);
  c.Handler("ShawBanner", &FBAdsManager::ShawBanner);
  c.Handler("HideBanner", &FBAdsManager::HideBanner);
  c.Handler("ShowInterstitial", &FBAdsManager::ShowInterstitial);
  c.Handler("ShowRewardedVideo", &FBAdsManager::ShowRewardedVideo);
}

ENG_REGISTER_COMPONENT(Bannerads, "Bannerads") {}

void FBAdsManager::Awake() { AdsMediation::Instance().Initialise(); }

// Game time, so the interval stands still while the game is paused.
void FBAdsManager::Update() {
  time += Time::deltaTime();
  // For an interval of 15, a request passed on at time 0 blocks others until the summed frame
  // times reach 15.
  if (time >= interFrequence) isInterShowed = false;
}

void FBAdsManager::ShawBanner() { AdsMediation::Instance().ShowBanner(BannerPosition::Top, BannerKind::Standard); }

void FBAdsManager::HideBanner() { AdsMediation::Instance().HideBanner(); }

// The gate closes whether or not the package had an ad to show.
void FBAdsManager::ShowInterstitial() {
  // A request that comes too early is dropped, not kept for later, and does not restart the clock.
  if (isInterShowed) return;
  time = 0.0f;
  isInterShowed = true;
  AdsMediation::Instance().ShowInterstitial();
}

void FBAdsManager::ShowRewardedVideo() {
  // The video can outlast this component, so the callback holds it weakly and does nothing once it
  // is gone.
  Ref<FBAdsManager> self(this);
  AdsMediation::Instance().ShowRewardedVideo([self](bool completed) {
    if (self) self->CompleteMethod(completed);
  });
}

void FBAdsManager::CompleteMethod(bool) {}

void Bannerads::Start() { AdsMediation::Instance().ShowBanner(BannerPosition::Top, BannerKind::Standard); }

}  // namespace eng
