#pragma once

#include <chrono>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/wall_clock.h"
#include "game/ads/ad_identifiers_so.h"
#include "game/core/data_controller_so.h"
#include "game/core/void_event_channel_so.h"
#include "packages/ads/banner_ad.h"
#include "packages/ads/full_screen_ad.h"

namespace qm::engine {
class Log;
}

namespace qm::ads {
class AdNetwork;
}

namespace qm::game {

// Every advertisement of the game goes through this one component of the persistent scene: menus
// and gameplay ask over channels, and it raises rewardedAdCompleteChannel when a rewarded
// advertisement pays out. It owns every handle it holds, at most one per format; a format's handle
// is destroyed before a new load of it starts. Loads, shows and failures are only logged: nothing
// is shown to the player and nothing is retried except by the next request.
class AdmobAdsController : public engine::Component {
  public:
    engine::AssetRef<DataControllerSO> dataController;
    engine::AssetRef<AdIdentifiersSO> ad_Ids;
    std::unique_ptr<ads::BannerAd> _smallBannerView;
    std::unique_ptr<ads::BannerAd> _largeBannerView;
    std::unique_ptr<ads::FullScreenAd> _interstitialAd;
    std::unique_ptr<ads::FullScreenAd> _rewardedAd;
    std::unique_ptr<ads::FullScreenAd> _appOpenAd;
    // How long a loaded app-open advertisement may be shown.
    const std::chrono::hours TIMEOUT{4};
    engine::WallClock::TimePoint _expireTime{};
    engine::AssetRef<VoidEventChannelSO> rewardedAdCompleteChannel;
    engine::AssetRef<VoidEventChannelSO> showSmallBannerAdChannel;
    engine::AssetRef<VoidEventChannelSO> showLargeBannerAdChannel;
    engine::AssetRef<VoidEventChannelSO> hideSmallBannerAdChannel;
    engine::AssetRef<VoidEventChannelSO> hideLargeBannerAdChannel;
    engine::AssetRef<VoidEventChannelSO> showInterstitialAdChannel;
    engine::AssetRef<VoidEventChannelSO> showRewardedAdChannel;

    ~AdmobAdsController() override;

    void LoadAppOpenAd();
    void ShowAppOpenAd();
    void DestroyAppOpenAd();
    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void LoadRewardedAd();
    void ShowRewardedAd();
    void DestroyRewardedAd();

    void CreateSmallBannerView();
    void LoadSmallBannerAd();
    void ShowSmallBannerAd();
    void HideSmallBannerAd();
    void DestroySmallBannerAd();
    void CreateLargeBannerView();
    void LoadLargeBannerAd();
    void ShowLargeBannerAd();
    void HideLargeBannerAd();
    void DestroyLargeBannerAd();

    void WhenCreated() override;
    void WhenEnabled() override;
    void WhenStarted() override;
    void WhenDisabled() override;
    void WhenDestroyed() override;

    static void Reflect(engine::TypeBuilder<AdmobAdsController>& t) {
        t.Field("dataController", &AdmobAdsController::dataController)
            .Field("ad_Ids", &AdmobAdsController::ad_Ids)
            .Field("rewardedAdCompleteChannel", &AdmobAdsController::rewardedAdCompleteChannel)
            .Field("showSmallBannerAdChannel", &AdmobAdsController::showSmallBannerAdChannel)
            .Field("showLargeBannerAdChannel", &AdmobAdsController::showLargeBannerAdChannel)
            .Field("hideSmallBannerAdChannel", &AdmobAdsController::hideSmallBannerAdChannel)
            .Field("hideLargeBannerAdChannel", &AdmobAdsController::hideLargeBannerAdChannel)
            .Field("showInterstitialAdChannel", &AdmobAdsController::showInterstitialAdChannel)
            .Field("showRewardedAdChannel", &AdmobAdsController::showRewardedAdChannel)
            .Operation("LoadAppOpenAd", &AdmobAdsController::LoadAppOpenAd)
            .Operation("ShowAppOpenAd", &AdmobAdsController::ShowAppOpenAd)
            .Operation("DestroyAppOpenAd", &AdmobAdsController::DestroyAppOpenAd)
            .Operation("LoadInterstitialAd", &AdmobAdsController::LoadInterstitialAd)
            .Operation("ShowInterstitialAd", &AdmobAdsController::ShowInterstitialAd)
            .Operation("DestroyInterstitialAd", &AdmobAdsController::DestroyInterstitialAd)
            .Operation("LoadRewardedAd", &AdmobAdsController::LoadRewardedAd)
            .Operation("ShowRewardedAd", &AdmobAdsController::ShowRewardedAd)
            .Operation("DestroyRewardedAd", &AdmobAdsController::DestroyRewardedAd)
            .Operation("ShowSmallBannerAd", &AdmobAdsController::ShowSmallBannerAd)
            .Operation("HideSmallBannerAd", &AdmobAdsController::HideSmallBannerAd)
            .Operation("ShowLargeBannerAd", &AdmobAdsController::ShowLargeBannerAd)
            .Operation("HideLargeBannerAd", &AdmobAdsController::HideLargeBannerAd);
    }

  private:
    ads::AdNetwork& Network() const;
    engine::Log& Log() const;
    void OnAppStateChanged(ads::AppPhase state);
    // The handlers of the advertisement's format, for that handle only.
    void RegisterEventHandlers(ads::FullScreenAd& ad);
    void RegisterAppOpenHandlers(ads::FullScreenAd& ad);
    void RegisterInterstitialHandlers(ads::FullScreenAd& ad);
    void RegisterRewardedHandlers(ads::FullScreenAd& ad);
    void ListenToSmallBannerAdEvents();
    void ListenToLargeBannerAdEvents();

    int _appStateWatch = 0;
};

}  // namespace qm::game
