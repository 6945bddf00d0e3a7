/*
 * Raises the small banner's hide event before the large banner's show event, and on disabling only
 * the large banner's hide event.
 */
#include "game/ads/show_large_banner_ad.h"

namespace qm::game {

void ShowLargeBannerAd::WhenEnabled() {
    _hideSmallBannerAdChannel->RaiseEvent();
    _showLargeBannerAdChannel->RaiseEvent();
}

void ShowLargeBannerAd::WhenDisabled() {
    _hideLargeBannerAdChannel->RaiseEvent();
}

}  // namespace qm::game
