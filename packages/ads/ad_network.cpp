/*
 * Plays the part of an advertising network with built-in house ads. Request queues a load with a
 * due time, RunPhase passes due loads to a worker that settles on an ad or a fault, and the answer
 * is posted back to the main thread, where the network's state lives. Callers' callbacks then run
 * on the main thread or on the worker, as _mainThread says. Posted work holds a weak pointer to
 * _alive and does nothing once the network is gone.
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
#include "packages/ads/internal/ad_worker.h"
#include "packages/ads/internal/banner_view.h"
#include "packages/ads/internal/creative_builder.h"
#include "packages/ads/internal/house_ads.h"
#include "packages/ads/internal/showing_ad.h"

namespace qm::ads {

namespace {

// Waits end when the clock reaches them within this, as the engine's own waits do.
constexpr double kClockSlack = 1e-6;

// A fixed engine seed gives the same fill draws on each run; the constant keeps the worker's seed
// different from the engine's own. Without a seed the draws vary between runs.
uint64_t WorkerSeed(const engine::Engine& engine) {
    if (engine.Options().seed) {
        return *engine.Options().seed ^ 0xad5eedULL;
    }
    return std::random_device{}();
}

}  // namespace

// One queued load. What depends on settings or overrides is fixed here at request time, so the
// worker decides from this record without reading the network's state.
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

bool AdNetwork::IsTestUnit(std::string_view unit) {
    return std::find(kTestUnits.begin(), kTestUnits.end(), unit) != kTestUnits.end();
}

AdNetwork::AdNetwork(engine::Engine& engine)
    : _engine(engine), _worker(std::make_unique<internal::AdWorker>(WorkerSeed(engine))) {}

AdNetwork::~AdNetwork() {
    *_alive = false;
    // Given up before the worker is destroyed, because queued answers and phase notices test weak
    // pointers made from it.
    _alive.reset();
    _worker.reset();
}

std::thread::id AdNetwork::WorkerThreadId() const {
    return _worker->Id();
}

const AdNetworkSettings& AdNetwork::Settings() {
    if (!_settingsRead) {
        // Set before the attempt to load, so a missing asset is looked for and warned about only
        // once.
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
            // Added once, on the first read. If the settings ask for 2 failures and FailNextLoad
            // adds 1, the next 3 loads of that format fail; negative counts are taken as 0.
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
    // Ids only go up and are not reused, so unwatching an old id cannot remove a newer listener.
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
            // The worker gets its own copy of the listener, so it never reads the list that the
            // main thread may be changing.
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
                    // Called through a copy, since the listener may unwatch itself and so erase
                    // the entry that is running.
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
        // Tested when the callback is about to run, not when it is queued, so an owner that goes
        // away in between gets no call.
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

// Unlike Deliver, this checks neither an owner nor an empty callback; the caller has to see to
// both.
void AdNetwork::DeliverAlways(std::function<void()> callback) {
    if (_mainThread) {
        _engine.Post(std::move(callback));
    } else {
        _worker->Run([callback = std::move(callback)](std::mt19937_64&) { callback(); });
    }
}

// For callers already on the main thread: the callback runs at once there instead of waiting for
// another pass through the engine's queue.
void AdNetwork::DeliverFromMain(std::function<void()> callback) {
    if (_mainThread) {
        callback();
    } else {
        _worker->Run([callback = std::move(callback)](std::mt19937_64&) { callback(); });
    }
}

void AdNetwork::SetLoadLatency(double seconds) {
    // Affects later requests only; loads already queued keep their due time. A negative value
    // counts as 0.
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
    // A request made at real time 10.0 with a latency of 1.5 is due at 11.5.
    load->due = _engine.GetTime().RealTime() + load->latency;
    int& forced = _forcedFailures.at(static_cast<size_t>(format));
    if (forced > 0) {
        // Used up at request time, so forced failures fall on loads in the order they were
        // requested, whatever their due times.
        --forced;
        load->forced = true;
    }
    // Test units come first, so they fill even when the override turns filling off. A forced
    // failure still beats them, because the worker checks it before the fill chance.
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
        // Shared because both the worker's closure and the posted answer hold the load, and
        // std::function needs closures that can be copied.
        std::shared_ptr<PendingLoad> load(std::move(*it));
        it = _pending.erase(it);
        const std::vector<internal::HouseAd>& catalogue = internal::HouseAds();
        // Creatives are taken in turn: with three in the catalogue, counts 0, 1, 2, 3 give entries
        // 0, 1, 2, 0. A load that ends in a fault uses up its turn too. The catalogue must not be
        // empty, or the remainder would divide by zero.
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
                // The draw lies in [0, 1), so a chance of 1 always fills and a chance of 0 never
                // does. Loads with an empty unit or a forced failure take no draw.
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
    // The answer can capture this directly because ReleaseDueLoads calls it only while _alive
    // still exists.
    Request(format, unit,
            [this, format, unit, done = std::move(done)](const std::optional<AdFault>& fault,
                                                         const AdDetails& details) {
                if (fault) {
                    DeliverFromMain([done, fault] {
                        if (done) {
                            done(nullptr, fault);
                        }
                    });
                    return;
                }
                // Counted from the moment the answer arrives, not from the request. A negative
                // setting becomes 0, so the ad expires as soon as it is loaded.
                const auto lifetime = std::chrono::duration_cast<engine::WallClock::TimePoint::duration>(
                    std::chrono::duration<double>(std::max(0.0f, Settings().adLifetimeSeconds)));
                // The ad has a single owner and can only be moved, while the callback must be
                // copyable, hence the shared box. With no done callback, the ad is destroyed
                // together with the box.
                auto box = std::make_shared<std::unique_ptr<FullScreenAd>>(
                    new FullScreenAd(*this, _alive, format, unit, details, _engine.Clock().Now() + lifetime));
                DeliverFromMain([done, box] {
                    if (done) {
                        done(std::move(*box), std::nullopt);
                    }
                });
            });
}

void AdNetwork::AddStage(AdStage& stage) {
    // Removing first prevents duplicates and moves a stage that is added again to the end, where
    // CurrentStage looks first.
    RemoveStage(stage);
    _stages.emplace_back(&stage);
}

void AdNetwork::RemoveStage(AdStage& stage) {
    std::erase_if(_stages,
                  [&stage](const engine::Ref<AdStage>& s) { return !s.IsSet() || s.Get() == &stage; });
}

AdStage* AdNetwork::CurrentStage() const {
    // Searched from the newest: if the last stage added is not running, the one before it is used.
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

void AdNetwork::RunPhase(engine::FramePhase phase) {
    if (phase == engine::FramePhase::Tweens) {
        // Tweens moves what is on screen; any other phase this is called with releases due loads
        // instead.
        StepOverlay();
        SyncBanners();
        return;
    }
    ReleaseDueLoads();
    if (_engine.GetTime().IsSimulated()) {
        // In simulated time the frame waits for the worker, so answers are posted at the same step
        // on each run, however the threads are scheduled.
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
    // Loads not yet due are dropped without an answer. The wait after it lets the worker finish
    // those it already has.
    _pending.clear();
    _worker->WaitIdle();
}

AdNetwork& Service(engine::Engine& engine) {
    if (AdNetwork* network = engine.FindExtension<AdNetwork>()) {
        return *network;
    }
    // Created on first use; later calls find the same network among the engine's extensions.
    return engine.AddExtension(std::make_unique<AdNetwork>(engine));
}

}  // namespace qm::ads
