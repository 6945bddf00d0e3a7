#include "packages/ads/ad_network.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <fmt/format.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/content_reader.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/events/pointer_event.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "packages/ads/ad_stage.h"
#include "packages/ads/internal/ad_worker.h"
#include "packages/ads/internal/creative_builder.h"
#include "packages/ads/internal/house_ads.h"
#include "packages/ads/internal/showing_ad.h"

namespace qm::ads {

namespace {

// Waits end when the clock reaches them within this, as the engine's own waits do.
constexpr double kClockSlack = 1e-6;
constexpr const char* kOverlayName = "AdOverlay";

uint64_t WorkerSeed(const engine::Engine& engine) {
    if (engine.Options().seed) {
        return *engine.Options().seed ^ 0xad5eedULL;
    }
    return std::random_device{}();
}

}  // namespace

struct AdNetwork::PendingLoad {
    uint64_t request = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    double due = 0.0;
    double latency = 0.0;
    bool forced = false;
    double fillChance = 1.0;
    Answer answer;
};

struct AdNetwork::BannerView {
    BannerAd* ad = nullptr;
    internal::BannerParts parts;
    engine::Ref<engine::SceneObject> root;
    std::string builtCreative;
    const AdStage* builtOn = nullptr;
};

bool AdNetwork::IsTestUnit(std::string_view unit) {
    return std::find(kTestUnits.begin(), kTestUnits.end(), unit) != kTestUnits.end();
}

AdNetwork::AdNetwork(engine::Engine& engine)
    : _engine(engine), _worker(std::make_unique<internal::AdWorker>(WorkerSeed(engine))) {}

AdNetwork::~AdNetwork() {
    *_alive = false;
    _alive.reset();
    _worker.reset();
}

std::thread::id AdNetwork::WorkerThreadId() const {
    return _worker->Id();
}

const AdNetworkSettings& AdNetwork::Settings() {
    if (!_settingsRead) {
        _settingsRead = true;
        if (_engine.Content().Exists(engine::ContentReader::AssetFile(kSettingsAsset))) {
            _settings = _engine.Assets().Load<AdNetworkSettings>(kSettingsAsset);
        }
        if (!_settings) {
            _engine.GetLog().Warning(fmt::format(
                "no advertising network settings at {}; the network uses its defaults", kSettingsAsset));
        }
        const AdNetworkSettings& s = _settings ? *_settings : _defaults;
        for (int f = 0; f < kAdFormatCount; ++f) {
            _forcedFailures.at(static_cast<size_t>(f)) += std::max(0, s.FailuresOf(static_cast<AdFormat>(f)));
        }
    }
    return _settings ? *_settings : _defaults;
}

void AdNetwork::Start(std::function<void(const StartupReport&)> done) {
    Settings();
    _started = true;
    StartupReport report;
    report.summary = fmt::format("house network ready with {} creatives", internal::HouseAds().size());
    DeliverAlways([done = std::move(done), report] {
        if (done) {
            done(report);
        }
    });
}

int AdNetwork::WatchAppPhase(std::function<void(AppPhase)> listener) {
    const int id = _nextPhaseListener++;
    _phaseListeners.emplace_back(id, std::move(listener));
    return id;
}

void AdNetwork::UnwatchAppPhase(int id) {
    std::erase_if(_phaseListeners, [id](const auto& entry) { return entry.first == id; });
}

void AdNetwork::OnFocusChanged(bool focus) {
    const AppPhase phase = focus ? AppPhase::Foreground : AppPhase::Background;
    for (const auto& [id, listener] : _phaseListeners) {
        if (!_mainThread) {
            _worker->Run([listener = listener, phase](std::mt19937_64&) { listener(phase); });
            continue;
        }
        // Looked up again on delivery: a listener that stopped watching meanwhile hears nothing.
        _engine.Post([this, alive = std::weak_ptr<bool>(_alive), id = id, phase] {
            if (alive.expired()) {
                return;
            }
            for (const auto& entry : _phaseListeners) {
                if (entry.first == id) {
                    const auto copy = entry.second;
                    copy(phase);
                    return;
                }
            }
        });
    }
}

void AdNetwork::Deliver(std::weak_ptr<int> life, std::function<void()> callback) {
    if (!callback) {
        return;
    }
    auto guarded = [life = std::move(life), callback = std::move(callback)] {
        if (!life.expired()) {
            callback();
        }
    };
    if (_mainThread) {
        _engine.Post(std::move(guarded));
    } else {
        _worker->Run([guarded = std::move(guarded)](std::mt19937_64&) { guarded(); });
    }
}

void AdNetwork::DeliverAlways(std::function<void()> callback) {
    if (_mainThread) {
        _engine.Post(std::move(callback));
    } else {
        _worker->Run([callback = std::move(callback)](std::mt19937_64&) { callback(); });
    }
}

void AdNetwork::DeliverFromMain(std::function<void()> callback) {
    if (_mainThread) {
        callback();
    } else {
        _worker->Run([callback = std::move(callback)](std::mt19937_64&) { callback(); });
    }
}

void AdNetwork::SetLoadLatency(double seconds) {
    _latencyOverride = std::max(0.0, seconds);
}

void AdNetwork::FailNextLoad(AdFormat format) {
    Settings();
    ++_forcedFailures.at(static_cast<size_t>(format));
}

void AdNetwork::Request(AdFormat format, const std::string& unit, Answer answer) {
    const AdNetworkSettings& s = Settings();
    auto load = std::make_unique<PendingLoad>();
    load->request = _nextRequest++;
    load->format = format;
    load->unit = unit;
    load->latency = _latencyOverride.value_or(std::max(0.0, static_cast<double>(s.loadLatencySeconds)));
    load->due = _engine.GetTime().RealTime() + load->latency;
    int& forced = _forcedFailures.at(static_cast<size_t>(format));
    if (forced > 0) {
        --forced;
        load->forced = true;
    }
    if (IsTestUnit(unit)) {
        load->fillChance = 1.0;
    } else if (_fillOverride) {
        load->fillChance = *_fillOverride ? 1.0 : 0.0;
    } else {
        load->fillChance = std::clamp(static_cast<double>(s.fillRate), 0.0, 1.0);
    }
    load->answer = std::move(answer);
    _pending.push_back(std::move(load));
}

void AdNetwork::ReleaseDueLoads() {
    const double now = _engine.GetTime().RealTime();
    for (auto it = _pending.begin(); it != _pending.end();) {
        if ((*it)->due > now + kClockSlack) {
            ++it;
            continue;
        }
        std::shared_ptr<PendingLoad> load(std::move(*it));
        it = _pending.erase(it);
        const std::vector<internal::HouseAd>& catalogue = internal::HouseAds();
        const std::string creative(catalogue.at(_nextCreative++ % catalogue.size()).id);
        _worker->Run([this, alive = std::weak_ptr<bool>(_alive), load, creative](std::mt19937_64& random) {
            std::optional<AdFault> fault;
            if (load->unit.empty()) {
                fault = AdFault{AdFault::Code::InvalidUnit, "the request names no ad unit"};
            } else if (load->forced) {
                fault = AdFault{AdFault::Code::ForcedFailure,
                                fmt::format("the next {} load was set to fail", FormatName(load->format))};
            } else {
                const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(random);
                if (!(draw < load->fillChance)) {
                    fault = AdFault{AdFault::Code::NoFill,
                                    fmt::format("no house advertisement for unit {}", load->unit)};
                }
            }
            AdDetails details{creative, load->unit, load->request, load->latency};
            // The answer touches the network's state, which lives on the main thread.
            _engine.Post([alive, load, fault, details] {
                if (!alive.expired()) {
                    load->answer(fault, details);
                }
            });
        });
    }
}

void AdNetwork::FetchFullScreen(AdFormat format, const std::string& unit, const AdQuery&,
                                FullScreenDone done) {
    if (format == AdFormat::Banner) {
        format = AdFormat::Interstitial;  // a banner has a view of its own (CreateBanner)
    }
    Request(
        format, unit,
        [this, format, unit, done = std::move(done)](std::optional<AdFault> fault, const AdDetails& details) {
            if (fault) {
                DeliverFromMain([done, fault] {
                    if (done) {
                        done(nullptr, fault);
                    }
                });
                return;
            }
            const auto lifetime = std::chrono::duration_cast<engine::WallClock::TimePoint::duration>(
                std::chrono::duration<double>(std::max(0.0f, Settings().adLifetimeSeconds)));
            auto box = std::make_shared<std::unique_ptr<FullScreenAd>>(
                new FullScreenAd(*this, _alive, format, unit, details, _engine.Clock().Now() + lifetime));
            DeliverFromMain([done, box] {
                if (done) {
                    done(std::move(*box), std::nullopt);
                }
            });
        });
}

std::unique_ptr<BannerAd> AdNetwork::CreateBanner(const std::string& unit, BannerSize size,
                                                  ScreenAnchor anchor) {
    std::unique_ptr<BannerAd> banner(new BannerAd(*this, _alive, _nextBanner++, unit, size, anchor));
    auto view = std::make_unique<BannerView>();
    view->ad = banner.get();
    _banners.push_back(std::move(view));
    return banner;
}

void AdNetwork::Fetch(BannerAd& banner) {
    const uint64_t id = banner._id;
    Request(
        AdFormat::Banner, banner._unit, [this, id](std::optional<AdFault> fault, const AdDetails& details) {
            auto it = std::find_if(_banners.begin(), _banners.end(),
                                   [id](const std::unique_ptr<BannerView>& v) { return v->ad->_id == id; });
            if (it == _banners.end()) {
                return;  // the view went away while its load was on the way
            }
            BannerAd& ad = *(*it)->ad;
            if (fault) {
                DeliverFromMain([&ad, life = std::weak_ptr<int>(ad._life), fault = *fault] {
                    if (!life.expired() && ad.events.loadFailed) {
                        const auto copy = ad.events.loadFailed;
                        copy(fault);
                    }
                });
                return;
            }
            ad._creative = details.creative;
            ad._details = details;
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
            if (engine::SceneObject* root = view.root.Get(); root && root->ActiveFlag()) {
                root->SetActive(false);
            }
            continue;
        }
        const internal::HouseAd* creative = internal::FindHouseAd(*ad._creative);
        if (!creative) {
            creative = &internal::HouseAds().front();
        }
        if (!view.root.IsSet() || view.builtOn != stage || view.builtCreative != *ad._creative) {
            ClearBannerParts(view);
            view.parts = internal::BuildBanner(stage->Owner(), *creative, ad._size, ad._anchor,
                                               fmt::format("BannerAd{}", ad._id));
            view.root.Reset(view.parts.root);
            view.builtCreative = *ad._creative;
            view.builtOn = stage;
            for (engine::Button* button : view.parts.clickables) {
                button->ClickListeners().Add([this, banner = &ad, life = std::weak_ptr<int>(ad._life)] {
                    if (!life.expired() && banner->events.clicked) {
                        Deliver(life, banner->events.clicked);
                    }
                });
            }
            if (_showing && _showing->root.IsSet()) {
                _showing->root->MoveToLast();
            }
        }
        if (!view.root->ActiveFlag()) {
            view.root->SetActive(true);
        }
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

void AdNetwork::AddStage(AdStage& stage) {
    RemoveStage(stage);
    _stages.emplace_back(&stage);
}

void AdNetwork::RemoveStage(AdStage& stage) {
    std::erase_if(_stages,
                  [&stage](const engine::Ref<AdStage>& s) { return !s.IsSet() || s.Get() == &stage; });
}

AdStage* AdNetwork::CurrentStage() const {
    for (auto it = _stages.rbegin(); it != _stages.rend(); ++it) {
        AdStage* stage = it->Get();
        if (stage && stage->IsRunning()) {
            return stage;
        }
    }
    return nullptr;
}

engine::SceneObject* AdNetwork::StageObject() const {
    AdStage* stage = CurrentStage();
    return stage ? &stage->Owner() : nullptr;
}

void AdNetwork::Present(FullScreenAd& ad) {
    std::optional<AdFault> fault;
    if (!ad.IsReady()) {
        fault =
            AdFault{AdFault::Code::NotReady, "the advertisement was shown already, discarded or has expired"};
    } else if (_showing) {
        fault = AdFault{AdFault::Code::AnotherAdShowing, "another advertisement is on the screen"};
    } else if (!CurrentStage()) {
        fault = AdFault{AdFault::Code::NoStage, "there is no stage to draw the advertisement on"};
    }
    ad._presented = true;
    if (fault) {
        Deliver(ad._life, [&ad, fault = *fault] {
            if (ad.events.openFailed) {
                const auto copy = ad.events.openFailed;
                copy(fault);
            }
        });
        return;
    }
    OpenOverlay(ad);
}

void AdNetwork::OpenOverlay(FullScreenAd& ad) {
    AdStage& stage = *CurrentStage();
    const internal::HouseAd* creative = internal::FindHouseAd(ad._details.creative);
    if (!creative) {
        creative = &internal::HouseAds().front();
    }
    _showing = std::make_unique<internal::ShowingAd>();
    internal::ShowingAd& showing = *_showing;
    showing.ad = &ad;
    showing.life = ad._life;
    showing.format = ad._format;
    showing.onPrize = ad._onPrize;
    showing.openedAt = _engine.GetTime().RealTime();
    showing.parts = internal::BuildFullScreen(stage.Owner(), *creative, ad._format, kOverlayName);
    showing.root.Reset(showing.parts.root);
    if (auto* close = showing.parts.close ? showing.parts.close->Find<engine::Button>() : nullptr) {
        close->ClickListeners().Add([this] { CloseShowing(); });
    }
    for (engine::Button* button : showing.parts.clickables) {
        button->ClickListeners().Add([this, target = &ad, life = std::weak_ptr<int>(ad._life)] {
            if (!life.expired() && target->events.clicked) {
                Deliver(life, target->events.clicked);
            }
        });
    }
    Hold();
    StepOverlay();

    const AdRevenue revenue{Settings().ValueMicrosOf(ad._format), Settings().currencyCode};
    Deliver(ad._life, [&ad] {
        if (ad.events.opened) {
            const auto copy = ad.events.opened;
            copy();
        }
    });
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

void AdNetwork::Hold() {
    internal::ShowingAd& showing = *_showing;
    engine::Time& time = _engine.GetTime();
    showing.timeScale = time.TimeScale();
    if (showing.timeScale != 0.0f) {
        time.SetTimeScale(0.0f);
        showing.stoppedTime = true;
    }
    if (auto* audio = _engine.FindExtension<engine::AudioSystem>(); audio && !audio->ListenerPaused()) {
        audio->SetListenerPaused(true);
        showing.pausedSound = true;
    }
    engine::Input& input = _engine.GetInput();
    if (!input.AxesHeld()) {
        input.SetAxesHeld(true);
        showing.heldAxes = true;
    }
    if (auto* ui = _engine.FindExtension<engine::UiSystem>()) {
        // A widget under the overlay must not keep a press or the keyboard focus through it.
        ui->SetFocus(nullptr);
        ui->QueuePointer(engine::PointerEvent::Leave(0));
        for (const engine::Pointer& p : input.Pointers()) {
            if (p.id != 0) {
                ui->QueuePointer(engine::PointerEvent::Leave(p.id));
            }
        }
    }
}

void AdNetwork::Release() {
    internal::ShowingAd& showing = *_showing;
    engine::Time& time = _engine.GetTime();
    // Whoever changed the time scale while the advertisement showed keeps their value.
    if (showing.stoppedTime && time.TimeScale() == 0.0f) {
        time.SetTimeScale(showing.timeScale);
    }
    if (auto* audio = _engine.FindExtension<engine::AudioSystem>(); audio && showing.pausedSound) {
        audio->SetListenerPaused(false);
    }
    if (showing.heldAxes) {
        _engine.GetInput().SetAxesHeld(false);
    }
}

void AdNetwork::StepOverlay() {
    if (!_showing) {
        return;
    }
    internal::ShowingAd& showing = *_showing;
    engine::SceneObject* root = showing.root.Get();
    if (!root || !root->IsLive() || root->IsDestroyPending()) {
        _engine.GetLog().Warning("the advertisement on screen lost its stage; it is closed");
        CloseOverlay(true);
        return;
    }
    const AdNetworkSettings& s = Settings();
    const double elapsed = _engine.GetTime().RealTime() - showing.openedAt;
    if (elapsed + kClockSlack >= s.longestShowSeconds) {
        _engine.GetLog().Warning(fmt::format("the {} advertisement was on screen for {} s; it is closed",
                                             FormatName(showing.format), s.longestShowSeconds));
        CloseOverlay(true);
        return;
    }
    const double untilClosable = std::max(0.0, static_cast<double>(s.closeDelaySeconds) - elapsed);
    const bool closable = untilClosable <= kClockSlack;
    if (showing.parts.close && showing.parts.close->ActiveFlag() != closable) {
        showing.parts.close->SetActive(closable);
    }
    std::string status;
    if (showing.format == AdFormat::Rewarded) {
        const double left = static_cast<double>(s.rewardSeconds) - elapsed;
        if (!showing.prized && left <= kClockSlack) {
            GrantPrize();
        }
        status = showing.prized
                     ? std::string("Reward earned")
                     : fmt::format("Reward in {} s", static_cast<int>(std::ceil(left - kClockSlack)));
    } else if (!closable) {
        status = fmt::format("Close in {}", static_cast<int>(std::ceil(untilClosable - kClockSlack)));
    }
    if (showing.parts.status) {
        showing.parts.status->SetText(status);
        if (engine::SceneObject* chip = showing.parts.status->Owner().Parent()) {
            if (chip->ActiveFlag() == status.empty()) {
                chip->SetActive(!status.empty());
            }
        }
    }
}

void AdNetwork::GrantPrize() {
    internal::ShowingAd& showing = *_showing;
    showing.prized = true;
    const AdPrize prize{Settings().prizeAmount, Settings().prizeType};
    Deliver(showing.life, [onPrize = showing.onPrize, prize] {
        if (onPrize) {
            onPrize(prize);
        }
    });
}

void AdNetwork::CloseOverlay(bool deliverClosed) {
    if (engine::SceneObject* root = _showing->root.Get()) {
        root->SetActive(false);
        root->Destroy();
    }
    Release();
    const std::unique_ptr<internal::ShowingAd> showing = std::move(_showing);
    if (deliverClosed) {
        FullScreenAd* ad = showing->ad;
        Deliver(showing->life, [ad] {
            if (ad->events.closed) {
                const auto copy = ad->events.closed;
                copy();
            }
        });
    }
}

void AdNetwork::Forget(FullScreenAd& ad) {
    if (_showing && _showing->ad == &ad) {
        CloseOverlay(false);
    }
}

std::optional<AdFormat> AdNetwork::ShowingFormat() const {
    return _showing ? std::optional<AdFormat>(_showing->format) : std::nullopt;
}

bool AdNetwork::IsShowing(const FullScreenAd& ad) const {
    return _showing && _showing->ad == &ad;
}

bool AdNetwork::CloseShowing() {
    if (!_showing) {
        return false;
    }
    CloseOverlay(true);
    return true;
}

bool AdNetwork::EarnShowing() {
    if (!_showing || _showing->format != AdFormat::Rewarded || _showing->prized) {
        return false;
    }
    // As if the countdown had run out: the reward now, and the close button with it.
    _showing->openedAt =
        std::min(_showing->openedAt, _engine.GetTime().RealTime() -
                                         std::max(Settings().rewardSeconds, Settings().closeDelaySeconds));
    StepOverlay();
    return true;
}

std::optional<double> AdNetwork::SecondsUntilClosable() const {
    if (!_showing) {
        return std::nullopt;
    }
    const AdNetworkSettings& s = _settings ? *_settings : _defaults;
    const double elapsed = _engine.GetTime().RealTime() - _showing->openedAt;
    return std::max(0.0, static_cast<double>(s.closeDelaySeconds) - elapsed);
}

void AdNetwork::RunPhase(engine::FramePhase phase) {
    if (phase == engine::FramePhase::Tweens) {
        StepOverlay();
        SyncBanners();
        return;
    }
    ReleaseDueLoads();
    if (_engine.GetTime().IsSimulated()) {
        _worker->WaitIdle();
    }
}

void AdNetwork::OnShutdown() {
    if (_showing) {
        CloseOverlay(false);
    }
    for (const auto& view : _banners) {
        view->root.Reset();
    }
    _pending.clear();
    _worker->WaitIdle();
}

AdNetwork& Service(engine::Engine& engine) {
    if (AdNetwork* network = engine.FindExtension<AdNetwork>()) {
        return *network;
    }
    return engine.AddExtension(std::make_unique<AdNetwork>(engine));
}

}  // namespace qm::ads
