#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "packages/ads/ad_network.h"
#include "packages/ads/internal/creative_builder.h"

namespace qm::ads {

// A banner view and the objects that draw it on a stage, rebuilt when its creative or stage changes.
struct AdNetwork::BannerView {
    BannerAd* ad = nullptr;
    internal::BannerParts parts;
    engine::Ref<engine::SceneObject> root;
    std::string builtCreative;
    const AdStage* builtOn = nullptr;
};

}  // namespace qm::ads
