#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "packages/ads/ad_records.h"

namespace qm::ads {

class AdNetwork;

// What a banner reports; delivered like the full-screen events, only while the view lives.
struct BannerAdEvents {
    std::function<void()> loaded;
    std::function<void(const AdFault&)> loadFailed;
    std::function<void(const AdRevenue&)> paid;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
};

// A banner view from AdNetwork::CreateBanner: a place on the screen that shows the advertisement
// loaded into it. A view is visible from its creation until Conceal; it draws only once a load
// has filled it, and an empty view (never loaded, or its load failed) draws nothing. The holder
// owns it; destroying it is the same as Discard.
class BannerAd {
  public:
    ~BannerAd();
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    const std::string& Unit() const { return _unit; }
    BannerSize Size() const { return _size; }
    ScreenAnchor Anchor() const { return _anchor; }
    // Loads an advertisement into the view, replacing the one it shows when it fills.
    void Fetch(const AdQuery& query);
    void Reveal();
    void Conceal();
    // Takes it off the screen for good; later calls do nothing.
    void Discard();
    bool IsVisible() const { return _visible && !_discarded; }
    bool IsFilled() const { return _creative.has_value(); }
    // Visible, filled, and drawn on a stage.
    bool IsOnScreen() const;
    // The last fill; null when empty.
    const AdDetails* Details() const { return _creative ? &_details : nullptr; }

    BannerAdEvents events;

  private:
    friend class AdNetwork;
    BannerAd(AdNetwork& network, std::weak_ptr<bool> networkAlive, uint64_t id, std::string unit,
             BannerSize size, ScreenAnchor anchor);

    AdNetwork* Network() const;

    AdNetwork& _network;
    std::weak_ptr<bool> _networkAlive;
    uint64_t _id;
    std::string _unit;
    BannerSize _size;
    ScreenAnchor _anchor;
    bool _visible = true;
    bool _discarded = false;
    // The creative of the last fill, and whether its impression was counted.
    std::optional<std::string> _creative;
    AdDetails _details;
    bool _impressionCounted = false;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace qm::ads
