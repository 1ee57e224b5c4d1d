/*
 * Copies four scene-set values over the shared AdsMediation settings when the component wakes, and
 * passes the close handler on to the mediation singleton.
 */
#include "packages/ads/AdsTestSettings.h"

#include "engine/core/Registry.h"

namespace ads {
using namespace eng;

ENG_REGISTER_COMPONENT(AdsTestSettings, "AdsTestSettings") {
  c.Field("adsAvailable", &AdsTestSettings::adsAvailable);
  c.Field("rewardedVideoCompletes", &AdsTestSettings::rewardedVideoCompletes);
  c.Field("rewardedVideoSeconds", &AdsTestSettings::rewardedVideoSeconds);
  c.Field("interstitialSeconds", &AdsTestSettings::interstitialSeconds);
  c.Handler("CloseAd", &AdsTestSettings::CloseAd);
}

void AdsTestSettings::Awake() {
  // The settings are static, so when several of these components wake, the values of the last one
  // stand.
  AdsSettings& s = AdsMediation::settings;
  s.adsAvailable = adsAvailable;
  s.rewardedVideoCompletes = rewardedVideoCompletes;
  s.rewardedVideoSeconds = rewardedVideoSeconds;
  s.interstitialSeconds = interstitialSeconds;
}

void AdsTestSettings::CloseAd() { AdsMediation::Instance().Close(); }

}  // namespace ads
