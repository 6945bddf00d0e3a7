#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::ads {

// Where the network draws: put it on an object of a scene that stays loaded. Its object becomes a
// canvas above every other (sort order `sortOrder`) whose unit is a density-independent unit: one
// pixel of a 720-pixel-tall screen, scaled with the screen's height. Banners and full-screen
// advertisements are built under it while it is live; the newest live stage is used.
class AdStage : public engine::Component {
  public:
    int sortOrder = 30000;

    void WhenCreated() override;
    void WhenEnabled() override;
    void WhenDisabled() override;

    static void Reflect(engine::TypeBuilder<AdStage>& t) { t.Field("sortOrder", &AdStage::sortOrder); }
};

}  // namespace qm::ads
