#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "packages/vcam/camera_path.h"

namespace qm::vcam {

// Carries its object along a path: every frame (EveryFrame, game time) `position` advances by
// `speed` × the frame's delta time and the object is placed at that distance along the path. On an
// open path the position stops at the ends; on a looped one it wraps and never ends. A cart with no
// path stays where it is.
class PathCart final : public engine::Component {
  public:
    engine::Ref<CameraPath> path;
    // Distance units per second of game time; negative runs backwards.
    float speed = 0.0f;
    // Distance units from the start of the path.
    float position = 0.0f;
    // Turn the object to face along the path (keeping world up).
    bool alignToPath = true;

    // Raised once each time the cart arrives at the end of an open path.
    engine::CallbackList<void()> onReachedEnd{"reached end"};

    void EveryFrame() override;

    // The length of the path, or 0 without one.
    float PathLength() const;
    // The position has reached the end of an open path (also when it started there or beyond).
    bool AtEnd() const;

    static void Reflect(engine::TypeBuilder<PathCart>& t) {
        t.Field("path", &PathCart::path)
            .Field("speed", &PathCart::speed)
            .Field("position", &PathCart::position)
            .Field("alignToPath", &PathCart::alignToPath);
    }

  private:
    // The position in double precision, so a run of float deltas sums to the frame clock's time.
    double _travelled = 0.0;
    bool _wasAtEnd = false;
};

}  // namespace qm::vcam
