#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/core/void_event_channel_so.h"

namespace qm::game {

// Carried by a window that swaps the small banner for the large one while it is open. The small
// banner is not brought back on close: the main menu asks for it again when it starts.
class ShowLargeBannerAd : public engine::Component {
  public:
    engine::AssetRef<VoidEventChannelSO> _showLargeBannerAdChannel;
    engine::AssetRef<VoidEventChannelSO> _hideLargeBannerAdChannel;
    engine::AssetRef<VoidEventChannelSO> _hideSmallBannerAdChannel;

    // Hides the small banner, then shows the large one.
    void WhenEnabled() override;
    // Hides the large banner.
    void WhenDisabled() override;

    static void Reflect(engine::TypeBuilder<ShowLargeBannerAd>& t) {
        t.Field("_showLargeBannerAdChannel", &ShowLargeBannerAd::_showLargeBannerAdChannel)
            .Field("_hideLargeBannerAdChannel", &ShowLargeBannerAd::_hideLargeBannerAdChannel)
            .Field("_hideSmallBannerAdChannel", &ShowLargeBannerAd::_hideSmallBannerAdChannel);
    }
};

}  // namespace qm::game
