#include "packages/ads/AdsMediation.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"

namespace ads {
using namespace eng;

AdsSettings AdsMediation::settings;

AdsMediation& AdsMediation::Instance() {
  static AdsMediation instance;
  return instance;
}

void AdsMediation::Initialise() {
  if (initialised_) return;
  initialised_ = true;
  Log::Info("ads: initialised (test ads, no network)");
}

bool AdsMediation::CanShow(const char* what) const {
  if (!initialised_) {
    Log::Warning(std::string("ads: ") + what + " requested before the ads were initialised");
    return false;
  }
  return settings.adsAvailable;
}

void AdsMediation::ShowBanner(BannerPosition position, BannerKind kind) {
  if (!CanShow("a banner")) return;
  bannerShown_ = true;
  bannerPosition_ = position;
  bannerKind_ = kind;
}

void AdsMediation::HideBanner() { bannerShown_ = false; }

void AdsMediation::ShowInterstitial() {
  if (!CanShow("an interstitial") || interstitialShown_ || videoPlaying_) return;
  interstitialShown_ = true;
  interstitialLeft_ = settings.interstitialSeconds;
  ++interstitialCount_;
}

void AdsMediation::ShowRewardedVideo(RewardedCallback onDone) {
  bool can = CanShow("a rewarded video") && settings.rewardedVideoCompletes && !videoPlaying_ && !interstitialShown_;
  if (!can) {
    // Answered on the next frame, so the caller has finished its own work (a button handler
    // that set a "waiting" flag) before the outcome arrives.
    if (failurePending_ && failedCallback_) {
      RewardedCallback earlier = std::move(failedCallback_);
      earlier(false);
    }
    failedCallback_ = std::move(onDone);
    failurePending_ = true;
    return;
  }
  videoPlaying_ = true;
  videoLeft_ = settings.rewardedVideoSeconds > 0 ? settings.rewardedVideoSeconds : 0;
  videoCallback_ = std::move(onDone);
  ++videoCount_;
}

void AdsMediation::Close() {
  if (interstitialShown_) {
    interstitialShown_ = false;
    return;
  }
  if (!videoPlaying_) return;
  videoPlaying_ = false;
  RewardedCallback cb = std::move(videoCallback_);
  videoCallback_ = nullptr;
  if (cb) cb(false);
}

void AdsMediation::Tick(float realDt) {
  if (failurePending_) {
    failurePending_ = false;
    RewardedCallback cb = std::move(failedCallback_);
    failedCallback_ = nullptr;
    if (cb) cb(false);
  }
  if (interstitialShown_ && interstitialLeft_ > 0) {
    interstitialLeft_ -= realDt;
    if (interstitialLeft_ <= 0) interstitialShown_ = false;
  }
  if (videoPlaying_) {
    videoLeft_ -= realDt;
    if (videoLeft_ <= 0) {
      videoPlaying_ = false;
      videoLeft_ = 0;
      RewardedCallback cb = std::move(videoCallback_);
      videoCallback_ = nullptr;
      if (cb) cb(true);
    }
  }
}

void AdsMediation::Reset() {
  *this = AdsMediation{};
  settings = AdsSettings{};
}

namespace {

// Drives the shared instance from the frame loop on real time, in whichever scene is running,
// so a video goes on playing across a pause (time scale 0) and is independent of any object.
class AdsSystem : public SceneSystem {
 public:
  void LateUpdate() override { AdsMediation::Instance().Tick(Time::unscaledDeltaTime()); }
};

[[maybe_unused]] const bool registered =
    RegisterSceneSystem(eng::SceneStage::Ads, [] { return std::make_unique<AdsSystem>(); });

}  // namespace

}  // namespace ads
