#pragma once

#include <memory>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "packages/ads/full_screen_ad.h"
#include "packages/ads/internal/creative_builder.h"

namespace qm::ads::internal {

// The full-screen advertisement on screen and what the network took from the game to show it.
struct ShowingAd {
    FullScreenAd* ad = nullptr;
    std::weak_ptr<int> life;
    AdFormat format = AdFormat::Interstitial;
    FullScreenParts parts;
    engine::Ref<engine::SceneObject> root;
    double openedAt = 0.0;
    bool prized = false;
    FullScreenAd::PrizeCallback onPrize;

    // Given back on close, each only if the network changed it.
    bool stoppedTime = false;
    float timeScale = 1.0f;
    bool pausedSound = false;
    bool heldAxes = false;
};

}  // namespace qm::ads::internal
