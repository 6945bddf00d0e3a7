#pragma once

#include <string_view>
#include <vector>

#include "engine/reflect/value_types.h"

namespace qm::ads::internal {

// One picture of a creative's art, placed in the art area by fractions of it (origin bottom left).
struct ArtLayer {
    std::string_view sprite;
    float x = 0.0f, y = 0.0f, w = 1.0f, h = 1.0f;
    engine::Color color;
};

// A house advertisement: the network's own creative for a made-up product.
struct HouseAd {
    std::string_view id;
    std::string_view product;
    std::string_view headline;
    std::string_view tagline;
    std::string_view action;
    engine::Color background;
    engine::Color accent;
    engine::Color ink;
    // The picture that stands for the product on a small banner.
    std::string_view icon;
    std::vector<ArtLayer> art;
};

// Every house creative, in the order the network serves them.
const std::vector<HouseAd>& HouseAds();
// Null for an unknown id.
const HouseAd* FindHouseAd(std::string_view id);

}  // namespace qm::ads::internal
