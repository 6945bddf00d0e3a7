/*
 * Takes the app-open, interstitial and rewarded advertisements through loading, showing and
 * replacing. WhenStarted starts the network, whose callback requests one of each; a finished load
 * stores the handle and attaches its handlers, and a close or a failed opening requests the next.
 * App-open advertisements are shown when the application comes to the foreground, the other two
 * when their channel is raised. Between a request and its result the format's handle is empty, and
 * a show in that time only logs an error or asks for another load.
 */
#include "game/ads/admob_ads_controller.h"

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "packages/ads/ad_network.h"

namespace qm::game {

namespace {

// An advertisement may come without details; the log line then ends in an empty text instead of
// reading through null.
std::string ResponseText(const ads::AdDetails* details) {
    return details ? details->Text() : std::string();
}

}  // namespace

AdmobAdsController::~AdmobAdsController() = default;

ads::AdNetwork& AdmobAdsController::Network() const {
    return ads::Service(GetEngine());
}

engine::Log& AdmobAdsController::Log() const {
    return GetEngine().GetLog();
}

// The application-state subscription lives as long as the component, enabled or not.
void AdmobAdsController::WhenCreated() {
    // The lambda captures this directly, so the returned id has to be kept for WhenDestroyed;
    // without the unwatch the network could call into a destroyed component.
    _appStateWatch = Network().WatchAppPhase([this](ads::AppPhase state) { OnAppStateChanged(state); });
}

void AdmobAdsController::WhenDestroyed() {
    // Looks the network up with a null check, because Network() returns a reference and could not
    // tell that the network is absent.
    if (auto* network = GetEngine().FindExtension<ads::AdNetwork>()) {
        network->UnwatchAppPhase(_appStateWatch);
    }
}

// These requests are heard only while the component is enabled. Foreground changes come through
// the watch instead, so app-open advertisements can still be shown while it is disabled.
void AdmobAdsController::WhenEnabled() {
    showSmallBannerAdChannel->OnEventRaised.Subscribe(this, &AdmobAdsController::ShowSmallBannerAd);
    hideSmallBannerAdChannel->OnEventRaised.Subscribe(this, &AdmobAdsController::HideSmallBannerAd);
    showLargeBannerAdChannel->OnEventRaised.Subscribe(this, &AdmobAdsController::ShowLargeBannerAd);
    hideLargeBannerAdChannel->OnEventRaised.Subscribe(this, &AdmobAdsController::HideLargeBannerAd);
    showInterstitialAdChannel->OnEventRaised.Subscribe(this, &AdmobAdsController::ShowInterstitialAd);
    showRewardedAdChannel->OnEventRaised.Subscribe(this, &AdmobAdsController::ShowRewardedAd);
}

// Must mirror WhenEnabled pair by pair, with the same channel and method; a subscription added
// there without its line here would keep calling a disabled component.
void AdmobAdsController::WhenDisabled() {
    showSmallBannerAdChannel->OnEventRaised.Unsubscribe(this, &AdmobAdsController::ShowSmallBannerAd);
    hideSmallBannerAdChannel->OnEventRaised.Unsubscribe(this, &AdmobAdsController::HideSmallBannerAd);
    showLargeBannerAdChannel->OnEventRaised.Unsubscribe(this, &AdmobAdsController::ShowLargeBannerAd);
    hideLargeBannerAdChannel->OnEventRaised.Unsubscribe(this, &AdmobAdsController::HideLargeBannerAd);
    showInterstitialAdChannel->OnEventRaised.Unsubscribe(this, &AdmobAdsController::ShowInterstitialAd);
    showRewardedAdChannel->OnEventRaised.Unsubscribe(this, &AdmobAdsController::ShowRewardedAd);
}

void AdmobAdsController::WhenStarted() {
    ads::AdNetwork& network = Network();
    // The load callbacks and event handlers change handles and flags without a lock, so they
    // depend on main-thread delivery. It is requested before Start so that the startup callback is
    // covered too.
    network.SetMainThreadDelivery(true);
    // The startup report is ignored: all three loads are requested whatever it says, and each logs
    // its own failure.
    network.Start([self = engine::Ref<AdmobAdsController>(this)](const ads::StartupReport&) {
        if (AdmobAdsController* controller = self.Get()) {
            controller->LoadAppOpenAd();
            controller->LoadInterstitialAd();
            controller->LoadRewardedAd();
        }
    });
}

void AdmobAdsController::OnAppStateChanged(ads::AppPhase state) {
    Log().Info(std::string("App State changed to : ") + ads::AppPhaseName(state));
    // Other phases are only logged. A foreground change that arrives before the first load has
    // finished finds no handle, and ShowAppOpenAd then just logs an error.
    if (state == ads::AppPhase::Foreground) {
        ShowAppOpenAd();
    }
}

void AdmobAdsController::LoadAppOpenAd() {
    if (_appOpenAd) {
        DestroyAppOpenAd();
    }
    Log().Info("Loading app open ad.");
    const ads::AdQuery request;
    // The load may finish after the component is gone, so the callback holds a Ref and tests it
    // before touching any member, the log included.
    Network().FetchFullScreen(
        ads::AdFormat::AppOpen, ad_Ids->admobAppOpenId, request,
        [self = engine::Ref<AdmobAdsController>(this)](std::unique_ptr<ads::FullScreenAd> ad,
                                                       std::optional<ads::AdFault> error) {
            AdmobAdsController* c = self.Get();
            if (!c) {
                return;
            }
            // A failed load returns with the handle still empty and starts no new one, which keeps
            // a lasting failure from turning into a loop of requests.
            if (error) {
                c->Log().Error("App open ad failed to load an ad with error : " + error->Text());
                return;
            }
            if (!ad) {
                c->Log().Error(
                    "Unexpected error: App open ad load event fired with  null ad and null error.");
                return;
            }
            // The details are read before the move below, which leaves the local pointer null.
            c->Log().Info("App open ad loaded with response : " + ResponseText(ad->Details()));
            c->_appOpenAd = std::move(ad);
            // The time runs from the end of the load, not from the request: a load that finishes
            // at 09:30 sets the limit to 13:30.
            c->_expireTime = c->GetEngine().Clock().Now() + c->TIMEOUT;
            // Handlers belong to one handle, so every newly loaded advertisement needs them
            // registered again.
            c->RegisterEventHandlers(*c->_appOpenAd);
        });
}

void AdmobAdsController::ShowAppOpenAd() {
    // The null test must come first, as IsReady is called through the handle. The time limit is
    // exclusive: with a limit of 13:30, a show at exactly 13:30 is refused.
    if (_appOpenAd && _appOpenAd->IsReady() && GetEngine().Clock().Now() < _expireTime) {
        Log().Info("Showing app open ad.");
        _appOpenAd->Present();
        return;
    }
    Log().Error("App open ad is not ready yet.");
}

void AdmobAdsController::DestroyAppOpenAd() {
    if (_appOpenAd) {
        Log().Info("Destroying app open ad.");
        // Discard needs the live handle, so it precedes reset; reset then leaves the null that the
        // load and show methods test for. Calling this with no handle does nothing.
        _appOpenAd->Discard();
        _appOpenAd.reset();
    }
}

// Follows the same course as LoadAppOpenAd but records no expiry time, so ShowInterstitialAd
// relies on IsReady alone.
void AdmobAdsController::LoadInterstitialAd() {
    if (_interstitialAd) {
        DestroyInterstitialAd();
    }
    Log().Info("Loading interstitial ad.");
    const ads::AdQuery request;
    Network().FetchFullScreen(
        ads::AdFormat::Interstitial, ad_Ids->interstitialId, request,
        [self = engine::Ref<AdmobAdsController>(this)](std::unique_ptr<ads::FullScreenAd> ad,
                                                       std::optional<ads::AdFault> error) {
            AdmobAdsController* c = self.Get();
            if (!c) {
                return;
            }
            if (error) {
                c->Log().Error("Interstitial ad failed to load an ad with error : " + error->Text());
                return;
            }
            if (!ad) {
                c->Log().Error(
                    "Unexpected error: Interstitial load event fired with null ad and null error.");
                return;
            }
            c->Log().Info("Interstitial ad loaded with response : " + ResponseText(ad->Details()));
            c->_interstitialAd = std::move(ad);
            c->RegisterEventHandlers(*c->_interstitialAd);
        });
}

void AdmobAdsController::ShowInterstitialAd() {
    if (_interstitialAd && _interstitialAd->IsReady()) {
        Log().Info("Showing interstitial ad.");
        _interstitialAd->Present();
        return;
    }
    // The load serves a later request, not this one: its callback stores the advertisement without
    // presenting it. A handle that exists but is not ready is discarded by this call.
    LoadInterstitialAd();
    Log().Error("Interstitial ad is not ready yet.");
}

void AdmobAdsController::DestroyInterstitialAd() {
    if (_interstitialAd) {
        Log().Info("Destroying interstitial ad.");
        _interstitialAd->Discard();
        _interstitialAd.reset();
    }
}

void AdmobAdsController::LoadRewardedAd() {
    if (_rewardedAd) {
        DestroyRewardedAd();
    }
    Log().Info("Loading rewarded ad.");
    const ads::AdQuery request;
    Network().FetchFullScreen(
        ads::AdFormat::Rewarded, ad_Ids->admobRewardedVideoId, request,
        [self = engine::Ref<AdmobAdsController>(this)](std::unique_ptr<ads::FullScreenAd> ad,
                                                       std::optional<ads::AdFault> error) {
            AdmobAdsController* c = self.Get();
            if (!c) {
                return;
            }
            if (error) {
                c->Log().Error("Rewarded ad failed to load an ad with error : " + error->Text());
                return;
            }
            if (!ad) {
                c->Log().Error("Unexpected error: Rewarded load event fired with null ad and null error.");
                return;
            }
            // This flag lives in the shared data asset, where other code can read it. It is set
            // only once an advertisement has really arrived, and the opened handler clears it.
            c->dataController->IsRewardedAdLoaded = true;
            c->Log().Info("Rewarded ad loaded with response : " + ResponseText(ad->Details()));
            c->_rewardedAd = std::move(ad);
            c->RegisterEventHandlers(*c->_rewardedAd);
        });
}

void AdmobAdsController::ShowRewardedAd() {
    if (_rewardedAd && _rewardedAd->IsReady()) {
        Log().Info("Showing rewarded ad.");
        // This callback is separate from the closed event, so closing the advertisement does not
        // by itself raise the completion channel.
        _rewardedAd->Present([this](const ads::AdPrize& reward) {
            // The event carries no amount; the prize is only logged. A prize of 10 therefore still
            // gives the 100 coins of AdRewardsManager when coins were requested.
            rewardedAdCompleteChannel->RaiseEvent();
            Log().Info(fmt::format("Rewarded ad granted a reward: {0} {1}", reward.amount, reward.kind));
        });
        return;
    }
    LoadRewardedAd();
    Log().Error("Rewarded ad is not ready yet.");
}

void AdmobAdsController::DestroyRewardedAd() {
    if (_rewardedAd) {
        Log().Info("Destroying rewarded ad.");
        _rewardedAd->Discard();
        _rewardedAd.reset();
    }
}

// Chooses by the handle's own format, so the three load callbacks can share this call. Banners are
// not full-screen advertisements and get no handlers here.
void AdmobAdsController::RegisterEventHandlers(ads::FullScreenAd& ad) {
    switch (ad.Format()) {
        case ads::AdFormat::AppOpen:
            RegisterAppOpenHandlers(ad);
            break;
        case ads::AdFormat::Interstitial:
            RegisterInterstitialHandlers(ad);
            break;
        case ads::AdFormat::Rewarded:
            RegisterRewardedHandlers(ad);
            break;
        case ads::AdFormat::Banner:
            break;
    }
}

// The handlers capture the controller: the handle they belong to is the controller's own, and the
// network runs none of them once the handle is gone.
void AdmobAdsController::RegisterAppOpenHandlers(ads::FullScreenAd& ad) {
    // The amount is logged as delivered, without conversion: a micros value of 2500 prints as
    // 2500.
    ad.events.paid = [this](const ads::AdRevenue& value) {
        Log().Info(fmt::format("App open ad paid {0} {1}.", value.micros, value.currency));
    };
    ad.events.impression = [this] { Log().Info("App open ad recorded an impression."); };
    ad.events.clicked = [this] { Log().Info("App open ad was clicked."); };
    ad.events.opened = [this] { Log().Info("App open ad full screen content opened."); };
    ad.events.closed = [this] {
        Log().Info("App open ad full screen content closed.");
        // Requests the next advertisement as soon as this one closes, so that one can be ready for
        // the next return to the foreground.
        LoadAppOpenAd();
    };
    ad.events.openFailed = [this](const ads::AdFault& error) {
        Log().Error("App open ad failed to open full screen content with error : " + error.Text());
        // A failed opening leads to the same reload as a close, so the handle that could not be
        // shown is not kept for another try.
        LoadAppOpenAd();
    };
}

// Both endings, closed and openFailed, request a replacement, so a later channel request need not
// start the load itself.
void AdmobAdsController::RegisterInterstitialHandlers(ads::FullScreenAd& ad) {
    ad.events.paid = [this](const ads::AdRevenue& value) {
        Log().Info(fmt::format("Interstitial ad paid {0} {1}.", value.micros, value.currency));
    };
    ad.events.impression = [this] { Log().Info("Interstitial ad recorded an impression."); };
    ad.events.clicked = [this] { Log().Info("Interstitial ad was clicked."); };
    ad.events.opened = [this] { Log().Info("Interstitial ad full screen content opened."); };
    ad.events.closed = [this] {
        LoadInterstitialAd();
        Log().Info("Interstitial ad full screen content closed.");
    };
    ad.events.openFailed = [this](const ads::AdFault& error) {
        LoadInterstitialAd();
        Log().Error("Interstitial ad failed to open full screen content with error : " + error.Text());
    };
}

void AdmobAdsController::RegisterRewardedHandlers(ads::FullScreenAd& ad) {
    ad.events.paid = [this](const ads::AdRevenue& value) {
        Log().Info(fmt::format("Rewarded ad paid {0} {1}.", value.micros, value.currency));
    };
    ad.events.impression = [this] { Log().Info("Rewarded ad recorded an impression."); };
    ad.events.clicked = [this] { Log().Info("Rewarded ad was clicked."); };
    ad.events.opened = [this] {
        // An opened advertisement is used up, so the flag drops here rather than at the close; it
        // stays false until a following load succeeds.
        dataController->IsRewardedAdLoaded = false;
        Log().Info("Rewarded ad full screen content opened.");
    };
    ad.events.closed = [this] {
        // The reload also brings the flag back: when it succeeds, the callback in LoadRewardedAd
        // sets IsRewardedAdLoaded again.
        LoadRewardedAd();
        Log().Info("Rewarded ad full screen content closed.");
    };
    ad.events.openFailed = [this](const ads::AdFault& error) {
        LoadRewardedAd();
        Log().Error("Rewarded ad failed to open full screen content with error : " + error.Text());
    };
}

}  // namespace qm::game
