#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas_group.h"

namespace qm::game {

// The base of every full-screen front-end window. Its opacity is the canvas group on its own object
// and its size that object's local scale. Each time it is enabled it plays its entrance; a
// navigation operation hands over to the next window with CloseAnimation. All tweens run on game
// time with the default ease (out-quad).
class AnimatedWindow : public engine::Component {
  public:
    static constexpr float kEntranceScale = 1.3f;
    static constexpr float kEntranceFadeSeconds = 0.15f;
    static constexpr float kEntranceScaleSeconds = 0.3f;
    static constexpr float kCloseFadeSeconds = 0.25f;
    static constexpr float kCloseScaleSeconds = 0.5f;
    // When, after the close starts, the next window is switched on.
    static constexpr float kHandOverSeconds = 0.15f;

    // The canvas group on this window's own object, looked up when the window is created.
    engine::Ref<engine::CanvasGroup> _thisWindow;

    void WhenCreated() override;
    // Plays the entrance.
    void WhenEnabled() override;

    // Alpha 0 and scale 1.3 at once, then a fade to 1 over 0.15 s and a scale to 1 over 0.3 s.
    virtual void OpenAnimation();
    // Fades this window to alpha 0 over 0.25 s while it shrinks to scale 0 over 0.5 s; activates
    // `nextPanel` 0.15 s in (its own entrance then plays) and deactivates this window's object when
    // the shrink completes. Neither step happens if its object is gone by then.
    virtual void CloseAnimation(engine::SceneObject& nextPanel);

    static void Reflect(engine::TypeBuilder<AnimatedWindow>& t) {
        t.Field("_thisWindow", &AnimatedWindow::_thisWindow);
    }

    // Abstract: only the windows derived from it are placed in scenes.
    ~AnimatedWindow() override = 0;
};

}  // namespace qm::game
