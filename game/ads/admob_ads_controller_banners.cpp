/*
 * Takes the small and the large AdMob banner through the same steps: create, fetch, reveal,
 * conceal, discard. Each banner lives in its own unique_ptr field, and the methods branch on
 * whether that field is null. Loading creates a missing view first, and showing a missing view
 * turns into a load. Creation discards the previous view, stores the new one and then attaches the
 * log handlers, so they are in place before Fetch is called.
 */
#include <fmt/format.h>

#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "game/ads/admob_ads_controller.h"
#include "packages/ads/ad_network.h"

namespace qm::game {

namespace {

// The texts of one banner's steps and events.
struct BannerTexts {
    // The two tables below fill these fields by position and all have the same type, so a swapped
    // pair would compile and log the wrong text. Only `paid` is a format pattern: {0} is the
    // amount in micros, {1} the currency.
    const char* creating;
    const char* created;
    const char* loading;
    const char* showing;
    const char* hiding;
    const char* loaded;
    const char* loadFailed;
    const char* paid;
    const char* impression;
    const char* clicked;
    const char* opened;
    const char* closed;
};

constexpr BannerTexts kSmall{"Creating banner view.",
                             "Banner view created.",
                             "Loading banner ad.",
                             "Showing banner view.",
                             "Hiding banner view.",
                             "Banner view loaded an ad with response : ",
                             "Banner view failed to load an ad with error : ",
                             "Banner view paid {0} {1}.",
                             "Banner view recorded an impression.",
                             "Banner view was clicked.",
                             "Banner view full screen content opened.",
                             "Banner view full screen content closed."};

constexpr BannerTexts kLarge{"Creating large banner view.",
                             "Large banner view created.",
                             "Loading large banner ad.",
                             "Showing large banner view.",
                             "Hiding large banner view.",
                             "Large banner view loaded an ad with response : ",
                             "Large banner view failed to load an ad with error : ",
                             "Large banner view paid {0} {1}.",
                             "Large banner view recorded an impression.",
                             "Large banner view was clicked.",
                             "Large banner view full screen content opened.",
                             "Large banner view full screen content closed."};

constexpr const char* kDestroying = "Destroying banner view.";

// The handlers capture the view's field, so each reads the view the controller holds.
void Listen(engine::Log& log, std::unique_ptr<ads::BannerAd>& view, const BannerTexts& texts) {
    // Handlers belong to the view held now, so a newly created view needs its own call, made once
    // the field is set.
    ads::BannerAdEvents& events = view->events;
    // `texts` is copied into the handlers; its pointers lead to string literals, which last for
    // the whole program. `view` is captured by reference, so the unique_ptr field must outlive
    // this handler.
    events.loaded = [&log, &view, texts] {
        // The field may be null by the time the event arrives, since destroying resets it. Then,
        // or when Details gives null, the text is logged with nothing after it.
        const ads::AdDetails* details = view ? view->Details() : nullptr;
        log.Info(std::string(texts.loaded) + (details ? details->Text() : std::string()));
    };
    events.loadFailed = [&log, texts](const ads::AdFault& error) {
        log.Error(std::string(texts.loadFailed) + error.Text());
    };
    events.paid = [&log, texts](const ads::AdRevenue& value) {
        // The pattern is chosen at run time, so fmt::runtime is needed in place of the
        // compile-time format check. The amount stays in micros: 2500 with USD logs "Banner view
        // paid 2500 USD."
        log.Info(fmt::format(fmt::runtime(texts.paid), value.micros, value.currency));
    };
    events.impression = [&log, texts] { log.Info(texts.impression); };
    events.clicked = [&log, texts] { log.Info(texts.clicked); };
    events.opened = [&log, texts] { log.Info(texts.opened); };
    events.closed = [&log, texts] { log.Info(texts.closed); };
}

}  // namespace

void AdmobAdsController::CreateSmallBannerView() {
    Log().Info(kSmall.creating);
    if (_smallBannerView) {
        DestroySmallBannerAd();
    }
    _smallBannerView = Network().CreateBanner(ad_Ids->admobSmallBannerId, ads::BannerSize::Standard(),
                                              ad_Ids->smallBannerPosition);
    ListenToSmallBannerAdEvents();
    Log().Info(kSmall.created);
}

void AdmobAdsController::LoadSmallBannerAd() {
    if (!_smallBannerView) {
        CreateSmallBannerView();
    }
    const ads::AdQuery request;
    Log().Info(kSmall.loading);
    _smallBannerView->Fetch(request);
}

void AdmobAdsController::ShowSmallBannerAd() {
    // With no view this creates one, fetches and returns without calling Reveal; only a later
    // call, with the view in place, reaches it.
    if (!_smallBannerView) {
        LoadSmallBannerAd();
        return;
    }
    Log().Info(kSmall.showing);
    _smallBannerView->Reveal();
}

// Concealing keeps the view, so a later show reveals the same one without a new fetch.
void AdmobAdsController::HideSmallBannerAd() {
    if (_smallBannerView) {
        Log().Info(kSmall.hiding);
        _smallBannerView->Conceal();
    }
}

void AdmobAdsController::DestroySmallBannerAd() {
    if (_smallBannerView) {
        Log().Info(kDestroying);
        // Discard needs the live object, so it comes before the reset. The null field then makes
        // the next load or show create a fresh view.
        _smallBannerView->Discard();
        _smallBannerView.reset();
    }
}

void AdmobAdsController::ListenToSmallBannerAdEvents() {
    Listen(Log(), _smallBannerView, kSmall);
}

void AdmobAdsController::CreateLargeBannerView() {
    Log().Info(kLarge.creating);
    if (_largeBannerView) {
        DestroyLargeBannerAd();
    }
    // Uses its own id, size and position and leaves the small view as it is, so both can exist at
    // once.
    _largeBannerView = Network().CreateBanner(ad_Ids->admobLargeBannerId, ads::BannerSize::Rectangle(),
                                              ad_Ids->largeBannerPosition);
    ListenToLargeBannerAdEvents();
    Log().Info(kLarge.created);
}

void AdmobAdsController::LoadLargeBannerAd() {
    if (!_largeBannerView) {
        CreateLargeBannerView();
    }
    const ads::AdQuery request;
    Log().Info(kLarge.loading);
    _largeBannerView->Fetch(request);
}

void AdmobAdsController::ShowLargeBannerAd() {
    if (!_largeBannerView) {
        LoadLargeBannerAd();
        return;
    }
    Log().Info(kLarge.showing);
    _largeBannerView->Reveal();
}

void AdmobAdsController::HideLargeBannerAd() {
    if (_largeBannerView) {
        Log().Info(kLarge.hiding);
        _largeBannerView->Conceal();
    }
}

void AdmobAdsController::DestroyLargeBannerAd() {
    if (_largeBannerView) {
        Log().Info(kDestroying);
        _largeBannerView->Discard();
        _largeBannerView.reset();
    }
}

void AdmobAdsController::ListenToLargeBannerAdEvents() {
    Listen(Log(), _largeBannerView, kLarge);
}

}  // namespace qm::game
