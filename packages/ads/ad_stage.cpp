/*
 * Sets up its object's canvas on creation, then signs up with the ad network while enabled and
 * signs off when disabled.
 */
#include "packages/ads/ad_stage.h"

#include "engine/core/scene_object.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "packages/ads/ad_network.h"

namespace qm::ads {

void AdStage::WhenCreated() {
    engine::Canvas* canvas = Owner().Find<engine::Canvas>();
    if (!canvas) {
        canvas = &Owner().Attach<engine::Canvas>();
    }
    canvas->scaleFromReference = true;
    canvas->referenceResolution = {1280.0f, 720.0f};
    // 1.0 lets height alone set the scale: a 1440-pixel-tall screen gives two pixels per unit,
    // whatever its width.
    canvas->matchWidthOrHeight = 1.0f;
    canvas->sortOrder = sortOrder;
}

void AdStage::WhenEnabled() {
    Service(GetEngine()).AddStage(*this);
}

void AdStage::WhenDisabled() {
    if (AdNetwork* network = GetEngine().FindExtension<AdNetwork>()) {
        network->RemoveStage(*this);
    }
}

}  // namespace qm::ads
