#pragma once
// Stand-in for an ads mediation service: one shared instance that shows test banners,
// interstitials and rewarded videos, with no network ever. What it does is a setting
// (AdsMediation::settings, or the AdsTestSettings component in a scene), so tests and
// scenarios choose whether ads are available and how a rewarded video ends.
//
// A rewarded video "plays" for `rewardedVideoSeconds` of real time (it goes on while the game
// is paused) and then calls back with true; Close() during the video calls back with false.
// When no video can be shown the callback gets false on the next frame, never inside the
// request. The interface draws from the state below: banner shown and where, interstitial
// shown, video playing and its seconds left; a close control calls Close().
#include <functional>
#include <string>

namespace ads {

enum class BannerPosition { Top, Bottom };
enum class BannerKind { Standard, Smart, Adaptive };

struct AdsSettings {
  bool adsAvailable = true;            // false: nothing is ever shown, rewarded videos fail
  bool rewardedVideoCompletes = true;  // false: a requested video fails to load
  float rewardedVideoSeconds = 3;      // real seconds a video plays before it counts as watched
  float interstitialSeconds = 0;       // real seconds before an interstitial closes itself; 0: stays until closed
};

class AdsMediation {
 public:
  using RewardedCallback = std::function<void(bool completed)>;

  static AdsMediation& Instance();
  static AdsSettings settings;  // read at each request

  void Initialise();
  bool initialised() const { return initialised_; }

  void ShowBanner(BannerPosition position, BannerKind kind);
  void HideBanner();
  void ShowInterstitial();
  void ShowRewardedVideo(RewardedCallback onDone);
  // The close control: ends an interstitial, or a video early (its callback gets false).
  void Close();

  // State for the drawing.
  bool bannerShown() const { return bannerShown_; }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  BannerKind bannerKind() const { return bannerKind_; }
  bool interstitialShown() const { return interstitialShown_; }
  bool videoPlaying() const { return videoPlaying_; }
  float videoSecondsLeft() const { return videoPlaying_ ? videoLeft_ : 0; }
  // Counts of requests passed on, for tests and the status overlay.
  int interstitialsShown() const { return interstitialCount_; }
  int videosStarted() const { return videoCount_; }

  // Advances the videos and interstitials by `realDt` seconds; called once per frame by the
  // ads scene system (a callback may start a new request).
  void Tick(float realDt);
  // Back to a fresh, uninitialised instance with default settings (tests; a new engine).
  void Reset();

 private:
  bool CanShow(const char* what) const;

  bool initialised_ = false;
  bool bannerShown_ = false;
  BannerPosition bannerPosition_ = BannerPosition::Top;
  BannerKind bannerKind_ = BannerKind::Standard;
  bool interstitialShown_ = false;
  float interstitialLeft_ = 0;
  bool videoPlaying_ = false;
  float videoLeft_ = 0;
  RewardedCallback videoCallback_;
  RewardedCallback failedCallback_;  // a request that failed, answered on the next tick
  bool failurePending_ = false;
  int interstitialCount_ = 0, videoCount_ = 0;
};

}  // namespace ads
