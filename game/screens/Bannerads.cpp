/*
 * Asks the shared ads mediation for a standard banner at the top when the component starts.
 */
#include "game/screens/Bannerads.h"

#include "engine/core/Registry.h"
#include "packages/ads/AdsMediation.h"

namespace game {
using namespace eng;

ENG_REGISTER_COMPONENT(Bannerads, "Bannerads") {}

void Bannerads::Start() {
  ads::AdsMediation::Instance().ShowBanner(ads::BannerPosition::Top, ads::BannerKind::Standard);
}

}  // namespace game
