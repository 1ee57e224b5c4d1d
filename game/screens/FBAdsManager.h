#pragma once
// The game's side of the ads: FBAdsManager initialises the ads package when it is created and
// offers the operations that UI bindings call (banner on and off, an interstitial at most once per
// `interFrequence` seconds of game time, a rewarded video). No game code calls these operations;
// only scene bindings do.
#include "engine/core/Component.h"

namespace game {

class FBAdsManager : public eng::Component {
 public:
  bool isInterShowed = false;    // an interstitial was passed on less than interFrequence ago
  float interFrequence = 15.0f;  // seconds of game time between two interstitials passed on
  float time = 0.0f;             // game time since the last interstitial passed on

  void Awake() override;
  void Update() override;

  void ShawBanner();
  void HideBanner();
  void ShowInterstitial();
  void ShowRewardedVideo();
  // Completion of a rewarded video; the reward of the continue offer is handled elsewhere.
  void CompleteMethod(bool completed);
};

}  // namespace game
