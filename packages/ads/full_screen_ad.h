#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/time/wall_clock.h"
#include "packages/ads/ad_format.h"
#include "packages/ads/ad_records.h"

namespace qm::ads {

class AdNetwork;

// What a full-screen advertisement reports, each at most once per show except `clicked`. Set them
// before Present. They run as the network delivers callbacks (AdNetwork::SetMainThreadDelivery),
// never inside Present itself, and only while the handle lives.
struct FullScreenAdEvents {
    std::function<void(const AdRevenue&)> paid;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const AdFault&)> openFailed;
};

// One loaded app-open, interstitial or rewarded advertisement, from AdNetwork::FetchFullScreen. The
// holder owns it; destroying it is the same as Discard. It can be shown once.
class FullScreenAd {
  public:
    using PrizeCallback = std::function<void(const AdPrize&)>;

    ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat Format() const { return _format; }
    const std::string& Unit() const { return _unit; }
    // True while it is loaded, not yet shown, not discarded and within its lifetime (wall clock).
    bool IsReady() const;
    bool IsShowing() const;
    // Covers the screen with the advertisement; `opened` follows, or `openFailed` when it cannot
    // show (not ready, another one on screen, nowhere to draw). A rewarded one calls `onPrize`
    // when the player has watched it to its end, before `closed`.
    void Present(PrizeCallback onPrize = {});
    // Takes it off the screen (no `closed`) and makes it unusable.
    void Discard();
    // Null once discarded.
    const AdDetails* Details() const { return _discarded ? nullptr : &_details; }

    FullScreenAdEvents events;

  private:
    friend class AdNetwork;
    FullScreenAd(AdNetwork& network, std::weak_ptr<bool> networkAlive, AdFormat format, std::string unit,
                 AdDetails details, engine::WallClock::TimePoint expires);

    AdNetwork* Network() const;

    AdNetwork& _network;
    std::weak_ptr<bool> _networkAlive;
    AdFormat _format;
    std::string _unit;
    AdDetails _details;
    engine::WallClock::TimePoint _expires;
    bool _presented = false;
    bool _discarded = false;
    PrizeCallback _onPrize;
    // Callbacks in flight hold this weakly, so none runs after the handle is gone.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace qm::ads
