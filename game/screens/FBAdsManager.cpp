/*
 * Stands between UI bindings and the ads mediation, adding a limit on how often interstitials are
 * asked for. ShowInterstitial() closes the gate and zeroes the clock; Update() advances that clock
 * and opens the gate again. Banner calls and rewarded videos pass through without a limit.
 */
#include "game/screens/FBAdsManager.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "packages/ads/AdsMediation.h"

namespace game {
using namespace eng;

ENG_REGISTER_COMPONENT(FBAdsManager, "FBAdsManager") {
  c.Field("isInterShowed", &FBAdsManager::isInterShowed);
  c.Field("interFrequence", &FBAdsManager::interFrequence);
  c.Field("time", &FBAdsManager::time);
  c.Handler("ShawBanner", &FBAdsManager::ShawBanner);
  c.Handler("HideBanner", &FBAdsManager::HideBanner);
  c.Handler("ShowInterstitial", &FBAdsManager::ShowInterstitial);
  c.Handler("ShowRewardedVideo", &FBAdsManager::ShowRewardedVideo);
}

void FBAdsManager::Awake() { ads::AdsMediation::Instance().Initialise(); }

// Game time, so the interval stands still while the game is paused.
void FBAdsManager::Update() {
  time += Time::deltaTime();
  // The clock runs on past the interval, and the gate stays open until the next interstitial
  // request resets both.
  if (time >= interFrequence) isInterShowed = false;
}

void FBAdsManager::ShawBanner() {
  ads::AdsMediation::Instance().ShowBanner(ads::BannerPosition::Top, ads::BannerKind::Standard);
}

void FBAdsManager::HideBanner() { ads::AdsMediation::Instance().HideBanner(); }

// The gate closes whether or not the package had an ad to show.
void FBAdsManager::ShowInterstitial() {
  // An early call changes nothing, so repeated presses cannot push the next opening further away.
  if (isInterShowed) return;
  time = 0.0f;
  isInterShowed = true;
  ads::AdsMediation::Instance().ShowInterstitial();
}

void FBAdsManager::ShowRewardedVideo() {
  // A weak reference, since the answer may arrive after the scene holding this component has been
  // left.
  Ref<FBAdsManager> self(this);
  ads::AdsMediation::Instance().ShowRewardedVideo([self](bool completed) {
    if (self) self->CompleteMethod(completed);
  });
}

void FBAdsManager::CompleteMethod(bool) {}

}  // namespace game
