#pragma once
// Draws the test ads of AdsMediation on screen: a banner strip along the top (or bottom) edge, a
// full-screen interstitial and a full-screen rewarded video with its countdown. Each is plainly
// marked as a TEST advertisement and has a close control, a real button, so a player's tap and the
// scenario runner's `click` reach it through the interface routing.
//
// The overlay is an interface canvas drawn above every other (sorting order 1000). A scene may
// place one; otherwise one is made the first time the scene has an ad to show. Its parts:
//   Banner, Banner/Close, Interstitial, Interstitial/Close, RewardedVideo, RewardedVideo/Close,
//   RewardedVideo/Countdown (the text "Reward in N s").
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ads {

class AdsOverlay : public eng::Component {
 public:
  int sortingOrder = 1000;

  void Awake() override;
  // Follows the ads state right before the interface is drawn, so an ad appears the frame it
  // is shown.
  void OnGUI() override;

  void CloseAd();  // interstitial or video (a video closed early earns no reward)
  void CloseBanner();

  // "Reward in 3 s": whole seconds left, rounded up.
  static std::string CountdownText(float secondsLeft);

 private:
  void Build();
  eng::Ref<eng::GameObject> banner_, interstitial_, video_;
  eng::Ref<eng::Text> countdown_;
  eng::Ref<eng::RectTransform> progressFill_;
  float progressWidth_ = 0;
};

}  // namespace ads
