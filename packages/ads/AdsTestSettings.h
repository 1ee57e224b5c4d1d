#pragma once
// Chooses, from scene data, how the ads stand-in behaves in this run (tests, scenarios, bots),
// and offers the close control's handler to the interface.
#include "engine/core/Component.h"
#include "packages/ads/AdsMediation.h"

namespace ads {

class AdsTestSettings : public eng::Component {
 public:
  bool adsAvailable = true;
  bool rewardedVideoCompletes = true;
  float rewardedVideoSeconds = 3;
  float interstitialSeconds = 0;

  void Awake() override;  // applies the values to AdsMediation::settings
  void CloseAd();         // UI handler of the close control
};

}  // namespace ads
