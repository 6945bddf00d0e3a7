#pragma once

#include <string>

#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"
#include "packages/ads/ad_records.h"

namespace qm::game {

// The advertising unit identifiers and banner positions, filled in by the scene author.
class AdIdentifiersSO : public engine::DataAsset {
  public:
    // The application at the ad network; nothing in the game reads it.
    std::string admobAppId;
    std::string admobAppOpenId;
    std::string admobSmallBannerId;
    std::string admobLargeBannerId;
    std::string interstitialId;
    std::string admobRewardedVideoId;
    ads::ScreenAnchor smallBannerPosition = ads::ScreenAnchor::Bottom;
    ads::ScreenAnchor largeBannerPosition = ads::ScreenAnchor::Bottom;

    // Authoring command: puts the network's published test units into the five unit fields (both
    // banners get the same one), leaving the application and the positions as they are.
    void CopyDataTestAds();

    static void Reflect(engine::TypeBuilder<AdIdentifiersSO>& t) {
        t.Field("admobAppId", &AdIdentifiersSO::admobAppId)
            .Field("admobAppOpenId", &AdIdentifiersSO::admobAppOpenId)
            .Field("admobSmallBannerId", &AdIdentifiersSO::admobSmallBannerId)
            .Field("admobLargeBannerId", &AdIdentifiersSO::admobLargeBannerId)
            .Field("interstitialId", &AdIdentifiersSO::interstitialId)
            .Field("admobRewardedVideoId", &AdIdentifiersSO::admobRewardedVideoId)
            .Field("smallBannerPosition", &AdIdentifiersSO::smallBannerPosition)
            .Field("largeBannerPosition", &AdIdentifiersSO::largeBannerPosition)
            .Operation("CopyDataTestAds", &AdIdentifiersSO::CopyDataTestAds);
    }
};

}  // namespace qm::game
