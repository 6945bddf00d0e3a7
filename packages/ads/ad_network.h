#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/engine_extension.h"
#include "engine/core/ref.h"
#include "packages/ads/ad_format.h"
#include "packages/ads/ad_network_settings.h"
#include "packages/ads/ad_records.h"
#include "packages/ads/banner_ad.h"
#include "packages/ads/full_screen_ad.h"

namespace qm::engine {
class Engine;
class SceneObject;
}  // namespace qm::engine

namespace qm::ads {

class AdStage;
namespace internal {
class AdWorker;
struct ShowingAd;
}  // namespace internal

// The local advertising network: it serves its own house advertisements, decides fill from its
// settings asset, and draws on the newest live AdStage. Owned by the engine as an extension; reach
// it with Service(engine) from the main thread.
//
// Callbacks (start, loads, advertisement events, app phases) are delivered on the main thread in
// the next frame's queue step while main-thread delivery is on (the default); with it off they
// run on the network's own thread. Fill is decided on that thread. Under the simulated clock the
// thread's work is waited for before each frame ends, so headless runs take the same frames
// everywhere.
//
// While a full-screen advertisement is on screen the game is held: game time stands still (time
// scale 0), the sound is paused, the driving axes read 0 and the UI focus and presses are taken
// away; all of it is given back when the advertisement leaves the screen. It always leaves: by its
// close button, after `longestShowSeconds` at the latest, or at once when its stage goes away.
class AdNetwork final : public engine::EngineExtension {
  public:
    static constexpr const char* kSettingsAsset = "ads/AdNetworkSettings";
    // The published test units, which always fill (forced failures still apply).
    // App-open, banner, interstitial and rewarded, in that order.
    static constexpr std::array<std::string_view, 4> kTestUnits{
        "ca-app-pub-3940256099942544/9257395921", "ca-app-pub-3940256099942544/6300978111",
        "ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/5224354917"};
    static bool IsTestUnit(std::string_view unit);

    explicit AdNetwork(engine::Engine& engine);
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    void SetMainThreadDelivery(bool on) { _mainThread = on; }
    bool MainThreadDelivery() const { return _mainThread; }
    std::thread::id WorkerThreadId() const;

    // Reads the settings asset and calls `done` once the network is ready. Loads may be asked for
    // before; they are answered as usual.
    void Start(std::function<void(const StartupReport&)> done);
    bool IsStarted() const { return _started; }

    // App phases follow the application's focus. Returns an id for UnwatchAppPhase.
    int WatchAppPhase(std::function<void(AppPhase)> listener);
    void UnwatchAppPhase(int id);

    using FullScreenDone = std::function<void(std::unique_ptr<FullScreenAd>, std::optional<AdFault>)>;
    // Loads an advertisement of `format` (not Banner) for `unit`; after the load latency `done`
    // gets either a handle or a fault, never both.
    void FetchFullScreen(AdFormat format, const std::string& unit, const AdQuery& query, FullScreenDone done);
    // A banner view (owned by the caller), visible and empty until a Fetch fills it.
    std::unique_ptr<BannerAd> CreateBanner(const std::string& unit, BannerSize size, ScreenAnchor anchor);

    // The settings asset, or the defaults when there is none.
    const AdNetworkSettings& Settings();
    engine::Engine& GetEngine() const { return _engine; }

    // Automation and tests. Fill on: every load fills; off: no load of a unit other than the test
    // units fills; nullopt: the fill rate decides.
    void SetFillOverride(std::optional<bool> fill) { _fillOverride = fill; }
    void SetLoadLatency(double seconds);
    // The next load of `format` fails.
    void FailNextLoad(AdFormat format);
    // The format on screen now, if a full-screen advertisement is.
    std::optional<AdFormat> ShowingFormat() const;
    // Closes the full-screen advertisement on screen as its close button would, at once; false if
    // none is showing.
    bool CloseShowing();
    // Runs the rewarded advertisement on screen to its reward now; false if none is showing or it
    // has already granted it.
    bool EarnShowing();
    // Seconds until the full-screen advertisement on screen may be closed (0: now); nullopt if none.
    std::optional<double> SecondsUntilClosable() const;
    // Banner views that are drawn now.
    int BannersOnScreen() const;
    // The stage drawn on now, if any.
    engine::SceneObject* StageObject() const;

    // Used by AdStage, FullScreenAd and BannerAd.
    void AddStage(AdStage& stage);
    void RemoveStage(AdStage& stage);
    void Present(FullScreenAd& ad);
    void Forget(FullScreenAd& ad);
    void Fetch(BannerAd& banner);
    void Forget(BannerAd& banner);
    bool IsDrawn(const BannerAd& banner) const;
    bool IsShowing(const FullScreenAd& ad) const;
    void Click(const std::shared_ptr<int>& life, const std::function<void()>& clicked);

    // Tweens: the overlay's countdowns and the banners' places, before the UI lays them out.
    // EndOfFrame: loads whose latency has passed go to the network's thread.
    engine::FramePhases Phases() const override {
        return {engine::FramePhase::Tweens, engine::FramePhase::EndOfFrame};
    }
    void RunPhase(engine::FramePhase phase) override;
    void OnFocusChanged(bool focus) override;
    void OnShutdown() override;

  private:
    struct PendingLoad;
    struct BannerView;

    // Runs `callback` where callbacks go, if `life` still holds then.
    void Deliver(std::weak_ptr<int> life, std::function<void()> callback);
    void DeliverAlways(std::function<void()> callback);
    // From a step that already runs in the main-thread queue: at once, or on the network's thread.
    void DeliverFromMain(std::function<void()> callback);
    using Answer = std::function<void(std::optional<AdFault>, const AdDetails&)>;
    void Request(AdFormat format, const std::string& unit, Answer answer);
    void ReleaseDueLoads();
    AdStage* CurrentStage() const;
    void OpenOverlay(FullScreenAd& ad);
    void StepOverlay();
    void CloseOverlay(bool deliverClosed);
    void GrantPrize();
    void Hold();
    void Release();
    void SyncBanners();
    void ClearBannerParts(BannerView& view);

    engine::Engine& _engine;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    AdNetworkSettings _defaults;
    const AdNetworkSettings* _settings = nullptr;
    bool _settingsRead = false;
    std::optional<double> _latencyOverride;
    bool _mainThread = true;
    bool _started = false;
    std::optional<bool> _fillOverride;
    std::array<int, kAdFormatCount> _forcedFailures{};
    uint64_t _nextRequest = 1;
    uint64_t _nextBanner = 1;
    size_t _nextCreative = 0;
    std::vector<std::unique_ptr<PendingLoad>> _pending;
    std::vector<std::pair<int, std::function<void(AppPhase)>>> _phaseListeners;
    int _nextPhaseListener = 1;
    std::vector<engine::Ref<AdStage>> _stages;
    std::vector<std::unique_ptr<BannerView>> _banners;
    std::unique_ptr<internal::ShowingAd> _showing;
    std::unique_ptr<internal::AdWorker> _worker;
};

// The engine's network, added on first use (main thread).
AdNetwork& Service(engine::Engine& engine);

}  // namespace qm::ads
