/*
 * Overwrites the five unit identifiers in place, so values entered there earlier are lost; a
 * second call changes nothing more.
 */
#include "game/ads/ad_identifiers_so.h"

namespace qm::game {

void AdIdentifiersSO::CopyDataTestAds() {
    admobAppOpenId = "ca-app-pub-3940256099942544/9257395921";
    admobSmallBannerId = "ca-app-pub-3940256099942544/6300978111";
    admobLargeBannerId = "ca-app-pub-3940256099942544/6300978111";
    interstitialId = "ca-app-pub-3940256099942544/1033173712";
    admobRewardedVideoId = "ca-app-pub-3940256099942544/5224354917";
}

}  // namespace qm::game
