/*
 * Keeps one view per banner in _banners and brings its scene objects in line with the banner's
 * state. Fetch only records the served creative on the banner; SyncBanners later turns that into
 * objects on the current stage, hides or rebuilds them, and reports the impression. The views
 * point at banners that the caller owns, so Forget has to drop a view before its banner is
 * destroyed. Event callbacks are tied to the banner's life token, which keeps a late one from
 * touching a destroyed banner.
 */
#include "packages/ads/ad_network.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <fmt/format.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/content_reader.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/events/pointer_event.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "packages/ads/ad_stage.h"
#include "packages/ads/internal/banner_view.h"
#include "packages/ads/internal/creative_builder.h"
#include "packages/ads/internal/house_ads.h"
#include "packages/ads/internal/showing_ad.h"

// Banner views: their loads and the objects that draw them.
namespace qm::ads {

// The view starts without objects; SyncBanners builds them once a load has filled. Ids come from a
// counter and are not reused, which the lookup in Fetch relies on.
std::unique_ptr<BannerAd> AdNetwork::CreateBanner(const std::string& unit, BannerSize size,
                                                  ScreenAnchor anchor) {
    std::unique_ptr<BannerAd> banner(new BannerAd(*this, _alive, _nextBanner++, unit, size, anchor));
    auto view = std::make_unique<BannerView>();
    view->ad = banner.get();
    _banners.push_back(std::move(view));
    return banner;
}

void AdNetwork::Fetch(BannerAd& banner) {
    // The answer comes after the load latency, when the banner may be gone, so the id is captured
    // and looked up again. A captured address could by then belong to another banner.
    const uint64_t id = banner._id;
    Request(
        AdFormat::Banner, banner._unit, [this, id](std::optional<AdFault> fault, const AdDetails& details) {
            auto it = std::find_if(_banners.begin(), _banners.end(),
                                   [id](const std::unique_ptr<BannerView>& v) { return v->ad->_id == id; });
            if (it == _banners.end()) {
                return;  // the view went away while its load was on the way
            }
            BannerAd& ad = *(*it)->ad;
            // A failed load leaves _creative alone, so a banner that already has a creative goes
            // on showing it.
            if (fault) {
                DeliverFromMain([&ad, life = std::weak_ptr<int>(ad._life), fault = *fault] {
                    // DeliverFromMain takes no life token, so the check is made here, when the
                    // callback runs. The handler is copied before the call because it may replace
                    // itself or destroy the banner.
                    if (!life.expired() && ad.events.loadFailed) {
                        const auto copy = ad.events.loadFailed;
                        copy(fault);
                    }
                });
                return;
            }
            ad._creative = details.creative;
            ad._details = details;
            // Each filled load earns its own impression, even if it brings the same creative and
            // SyncBanners keeps the objects.
            ad._impressionCounted = false;
            DeliverFromMain([&ad, life = std::weak_ptr<int>(ad._life)] {
                if (!life.expired() && ad.events.loaded) {
                    const auto copy = ad.events.loaded;
                    copy();
                }
            });
        });
}

void AdNetwork::Forget(BannerAd& banner) {
    auto it = std::find_if(_banners.begin(), _banners.end(),
                           [&banner](const std::unique_ptr<BannerView>& v) { return v->ad == &banner; });
    if (it != _banners.end()) {
        ClearBannerParts(**it);
        _banners.erase(it);
    }
}

bool AdNetwork::IsDrawn(const BannerAd& banner) const {
    for (const auto& view : _banners) {
        if (view->ad == &banner) {
            engine::SceneObject* root = view->root.Get();
            return root && root->IsLive();
        }
    }
    return false;
}

int AdNetwork::BannersOnScreen() const {
    int count = 0;
    for (const auto& view : _banners) {
        engine::SceneObject* root = view->root.Get();
        count += root && root->IsLive() ? 1 : 0;
    }
    return count;
}

// Leaves the view as if never built: with root unset, SyncBanners builds it anew when it is next
// wanted. The banner's own creative stays.
void AdNetwork::ClearBannerParts(BannerView& view) {
    if (engine::SceneObject* root = view.root.Get()) {
        root->SetActive(false);
        root->Destroy();
    }
    view.root.Reset();
    view.parts = {};
    view.builtCreative.clear();
    view.builtOn = nullptr;
}

void AdNetwork::Click(const std::shared_ptr<int>& life, const std::function<void()>& clicked) {
    Deliver(life, clicked);
}

void AdNetwork::SyncBanners() {
    AdStage* stage = CurrentStage();
    for (const auto& viewPtr : _banners) {
        BannerView& view = *viewPtr;
        BannerAd& ad = *view.ad;
        const bool wanted = stage && ad.IsVisible() && ad._creative;
        if (!wanted) {
            // An unwanted banner is hidden, not destroyed, so showing it again on the same stage
            // with the same creative needs no rebuild.
            if (engine::SceneObject* root = view.root.Get(); root && root->ActiveFlag()) {
                root->SetActive(false);
            }
            continue;
        }
        const internal::HouseAd* creative = internal::FindHouseAd(*ad._creative);
        if (!creative) {
            creative = &internal::HouseAds().front();
        }
        // Size and anchor are not compared, so a rebuild follows only from a missing root, a
        // different stage or a different creative name.
        if (!view.root.IsSet() || view.builtOn != stage || view.builtCreative != *ad._creative) {
            ClearBannerParts(view);
            view.parts = internal::BuildBanner(stage->Owner(), *creative, ad._size, ad._anchor,
                                               fmt::format("BannerAd{}", ad._id));
            view.root.Reset(view.parts.root);
            // The requested name is stored, not that of the fallback creative; otherwise an
            // unknown name would differ on each pass and rebuild the banner every time.
            view.builtCreative = *ad._creative;
            view.builtOn = stage;
            for (engine::Button* button : view.parts.clickables) {
                button->ClickListeners().Add([this, banner = &ad, life = std::weak_ptr<int>(ad._life)] {
                    if (!life.expired() && banner->events.clicked) {
                        Deliver(life, banner->events.clicked);
                    }
                });
            }
            // A banner built during a full-screen advertisement would come after it among the
            // stage's children, so the overlay is moved back to the end.
            if (_showing && _showing->root.IsSet()) {
                _showing->root->MoveToLast();
            }
        }
        if (!view.root->ActiveFlag()) {
            view.root->SetActive(true);
        }
        // Reached only for a wanted banner, so one loaded while hidden counts its impression when
        // it is first shown. The flag is set at once to keep the next pass from counting again.
        // With the default settings the paid event reports 350 micros, which is 0.00035 EUR.
        if (!ad._impressionCounted) {
            ad._impressionCounted = true;
            const AdRevenue revenue{Settings().ValueMicrosOf(AdFormat::Banner), Settings().currencyCode};
            Deliver(ad._life, [&ad] {
                if (ad.events.impression) {
                    const auto copy = ad.events.impression;
                    copy();
                }
            });
            Deliver(ad._life, [&ad, revenue] {
                if (ad.events.paid) {
                    const auto copy = ad.events.paid;
                    copy(revenue);
                }
            });
        }
    }
}

}  // namespace qm::ads
