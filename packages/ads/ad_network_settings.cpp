/*
 * Picks the setting that belongs to an advertisement format, so callers need no switch of their
 * own.
 */
#include "packages/ads/ad_network_settings.h"

namespace qm::ads {

int AdNetworkSettings::FailuresOf(AdFormat format) const {
    switch (format) {
        case AdFormat::AppOpen:
            return appOpenFailures;
        case AdFormat::Interstitial:
            return interstitialFailures;
        case AdFormat::Rewarded:
            return rewardedFailures;
        case AdFormat::Banner:
            return bannerFailures;
    }
    // Reached only by a value outside the four formats, which then has no forced failures.
    return 0;
}

// The result is in millionths of currencyCode: 4200 means 0.0042 EUR.
int AdNetworkSettings::ValueMicrosOf(AdFormat format) const {
    switch (format) {
        case AdFormat::AppOpen:
            return appOpenValueMicros;
        case AdFormat::Interstitial:
            return interstitialValueMicros;
        case AdFormat::Rewarded:
            return rewardedValueMicros;
        case AdFormat::Banner:
            return bannerValueMicros;
    }
    return 0;
}

}  // namespace qm::ads
