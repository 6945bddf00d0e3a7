/*
 * Passes showing and removal of one loaded advertisement to the network, and answers state
 * questions from its own flags plus the network's clock and current show. Once the network is
 * gone, those answers are false.
 */
#include "packages/ads/full_screen_ad.h"

#include <utility>

#include "engine/runtime/engine.h"
#include "packages/ads/ad_network.h"

namespace qm::ads {

FullScreenAd::FullScreenAd(AdNetwork& network, std::weak_ptr<bool> networkAlive, AdFormat format,
                           std::string unit, AdDetails details, engine::WallClock::TimePoint expires)
    : _network(network),
      _networkAlive(std::move(networkAlive)),
      _format(format),
      _unit(std::move(unit)),
      _details(std::move(details)),
      _expires(expires) {}

FullScreenAd::~FullScreenAd() {
    // Runs after an explicit Discard too, so Forget can get the same handle twice.
    if (AdNetwork* network = Network()) {
        network->Forget(*this);
    }
}

AdNetwork* FullScreenAd::Network() const {
    return _networkAlive.expired() ? nullptr : &_network;
}

bool FullScreenAd::IsReady() const {
    const AdNetwork* network = Network();
    // The comparison is strict, so the expiry instant itself already counts as expired.
    return network && !_presented && !_discarded && network->GetEngine().Clock().Now() < _expires;
}

bool FullScreenAd::IsShowing() const {
    const AdNetwork* network = Network();
    return network && !_discarded && _presented && network->ShowingFormat() && network->IsShowing(*this);
}

void FullScreenAd::Present(PrizeCallback onPrize) {
    // Stored before the network is asked, so it is in place during that call.
    _onPrize = std::move(onPrize);
    if (AdNetwork* network = Network()) {
        network->Present(*this);
    }
}

void FullScreenAd::Discard() {
    if (_discarded) {
        return;
    }
    if (AdNetwork* network = Network()) {
        network->Forget(*this);
    }
    _discarded = true;
}

}  // namespace qm::ads
