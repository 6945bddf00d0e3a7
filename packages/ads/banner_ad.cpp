/*
 * Keeps a banner's visible and discarded flags and passes loading, removal and the drawn test to
 * the network. Those calls go through Network(), so a view that outlives its network quietly does
 * nothing.
 */
#include "packages/ads/banner_ad.h"

#include <utility>

#include "packages/ads/ad_network.h"

namespace qm::ads {

BannerAd::BannerAd(AdNetwork& network, std::weak_ptr<bool> networkAlive, uint64_t id, std::string unit,
                   BannerSize size, ScreenAnchor anchor)
    : _network(network),
      _networkAlive(std::move(networkAlive)),
      _id(id),
      _unit(std::move(unit)),
      _size(size),
      _anchor(anchor) {}

BannerAd::~BannerAd() {
    Discard();
}

AdNetwork* BannerAd::Network() const {
    return _networkAlive.expired() ? nullptr : &_network;
}

void BannerAd::Fetch(const AdQuery&) {
    if (AdNetwork* network = Network(); network && !_discarded) {
        network->Fetch(*this);
    }
}

void BannerAd::Reveal() {
    _visible = true;
}

void BannerAd::Conceal() {
    _visible = false;
}

void BannerAd::Discard() {
    if (_discarded) {
        return;
    }
    // Set before Forget, so a Discard reached from inside that call returns at once, as does the
    // destructor's after an explicit Discard.
    _discarded = true;
    if (AdNetwork* network = Network()) {
        network->Forget(*this);
    }
}

bool BannerAd::IsOnScreen() const {
    const AdNetwork* network = Network();
    return network && !_discarded && network->IsDrawn(*this);
}

}  // namespace qm::ads
