#pragma once

#include <string>

#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"
#include "packages/ads/ad_format.h"

namespace qm::ads {

// How the local network behaves, read once when it starts from the asset at
// AdNetwork::kSettingsAsset (the values below when there is none).
class AdNetworkSettings : public engine::DataAsset {
  public:
    // Chance, 0 .. 1, that a load of a unit fills; the published test units always fill.
    float fillRate = 1.0f;
    // Real seconds from a load request to its answer.
    float loadLatencySeconds = 0.5f;
    // The next this many loads of the format fail, test units included.
    int appOpenFailures = 0;
    int interstitialFailures = 0;
    int rewardedFailures = 0;
    int bannerFailures = 0;
    // Wall-clock seconds a loaded full-screen advertisement stays showable.
    float adLifetimeSeconds = 5.0f * 3600.0f;
    // Real seconds before a full-screen advertisement offers its close button.
    float closeDelaySeconds = 3.0f;
    // Real seconds a rewarded advertisement must run before it grants its reward.
    float rewardSeconds = 10.0f;
    // A full-screen advertisement still open after this many real seconds closes itself.
    float longestShowSeconds = 120.0f;
    // What one impression earns, in micros of `currencyCode`.
    int appOpenValueMicros = 1800;
    int interstitialValueMicros = 4200;
    int rewardedValueMicros = 9600;
    int bannerValueMicros = 350;
    std::string currencyCode = "EUR";
    // The reward a rewarded advertisement reports.
    double prizeAmount = 10.0;
    std::string prizeType = "coins";

    int FailuresOf(AdFormat format) const;
    int ValueMicrosOf(AdFormat format) const;

    static void Reflect(engine::TypeBuilder<AdNetworkSettings>& t) {
        t.Field("fillRate", &AdNetworkSettings::fillRate)
            .Field("loadLatencySeconds", &AdNetworkSettings::loadLatencySeconds)
            .Field("appOpenFailures", &AdNetworkSettings::appOpenFailures)
            .Field("interstitialFailures", &AdNetworkSettings::interstitialFailures)
            .Field("rewardedFailures", &AdNetworkSettings::rewardedFailures)
            .Field("bannerFailures", &AdNetworkSettings::bannerFailures)
            .Field("adLifetimeSeconds", &AdNetworkSettings::adLifetimeSeconds)
            .Field("closeDelaySeconds", &AdNetworkSettings::closeDelaySeconds)
            .Field("rewardSeconds", &AdNetworkSettings::rewardSeconds)
            .Field("longestShowSeconds", &AdNetworkSettings::longestShowSeconds)
            .Field("appOpenValueMicros", &AdNetworkSettings::appOpenValueMicros)
            .Field("interstitialValueMicros", &AdNetworkSettings::interstitialValueMicros)
            .Field("rewardedValueMicros", &AdNetworkSettings::rewardedValueMicros)
            .Field("bannerValueMicros", &AdNetworkSettings::bannerValueMicros)
            .Field("currencyCode", &AdNetworkSettings::currencyCode)
            .Field("prizeAmount", &AdNetworkSettings::prizeAmount)
            .Field("prizeType", &AdNetworkSettings::prizeType);
    }
};

}  // namespace qm::ads
