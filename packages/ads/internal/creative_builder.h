#pragma once

#include <string>
#include <vector>

#include "packages/ads/ad_format.h"
#include "packages/ads/ad_records.h"
#include "packages/ads/internal/house_ads.h"

namespace qm::engine {
class Button;
class SceneObject;
class Text;
}  // namespace qm::engine

namespace qm::ads::internal {

// The objects of a full-screen advertisement on the stage. Everything under `root` is the
// network's; the root's graphic covers the whole screen and takes every press.
struct FullScreenParts {
    engine::SceneObject* root = nullptr;
    // Inactive until the advertisement may be closed.
    engine::SceneObject* close = nullptr;
    // "Close in 3", "Reward in 8 s", ...
    engine::Text* status = nullptr;
    // The art and the call to action: a press on either is a click on the advertisement.
    std::vector<engine::Button*> clickables;
};

struct BannerParts {
    engine::SceneObject* root = nullptr;
    std::vector<engine::Button*> clickables;
};

// Builds the creative over the whole of `stage` (an object with a rectangle under a canvas).
FullScreenParts BuildFullScreen(engine::SceneObject& stage, const HouseAd& ad, AdFormat format,
                                const std::string& name);
// Builds a banner of `size` units at `anchor` of `stage`.
BannerParts BuildBanner(engine::SceneObject& stage, const HouseAd& ad, BannerSize size, ScreenAnchor anchor,
                        const std::string& name);

// Where a banner of that anchor sits: anchor point and pivot, and the inset from the screen edge.
glm::vec2 AnchorPoint(ScreenAnchor anchor);

}  // namespace qm::ads::internal
