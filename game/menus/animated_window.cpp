/*
 * Fades and scales a window in when it is enabled, and on closing overlaps its exit with the next
 * window's entrance.
 */
#include "game/menus/animated_window.h"

#include <glm/glm.hpp>

#include "packages/tween/tweens.h"
#include "packages/tween/ui_tweens.h"

namespace qm::game {

// Although declared pure, the destructor needs a body because derived destructors call it.
AnimatedWindow::~AnimatedWindow() = default;

void AnimatedWindow::WhenCreated() {
    _thisWindow.Reset(Owner().Find<engine::CanvasGroup>());
    // Looked up rather than authored, so a window without a group is reported by this name.
    _thisWindow.SetFieldName("_thisWindow");
}

void AnimatedWindow::WhenEnabled() {
    OpenAnimation();
}

void AnimatedWindow::OpenAnimation() {
    // Resets both values first, since a closed window was left at alpha 0 and scale 0.
    _thisWindow->alpha = 0.0f;
    Owner().GetTransform().SetLocalScale(glm::vec3(kEntranceScale));
    tween::FadeTo(*_thisWindow, 1.0f, kEntranceFadeSeconds);
    tween::ScaleTo(Owner(), glm::vec3(1.0f), kEntranceScaleSeconds);
}

void AnimatedWindow::CloseAnimation(engine::SceneObject& nextPanel) {
    engine::SceneObject& self = Owner();
    const engine::Ref<engine::SceneObject> closing(&self);
    const engine::Ref<engine::SceneObject> next(&nextPanel);
    // From the start of the close, the next panel comes on at 0.15 s, the fade ends at 0.25 s and
    // this window goes off at 0.5 s, so both are active for about 0.35 s.
    tween::MakeSequence(GetEngine())
        .Append(tween::FadeTo(*_thisWindow, 0.0f, kCloseFadeSeconds))
        .Join(tween::ScaleTo(self, glm::vec3(0.0f), kCloseScaleSeconds).OnComplete([closing] {
            if (engine::SceneObject* window = closing.Get()) {
                window->SetActive(false);
            }
        }))
        .InsertCallback(kHandOverSeconds, [next] {
            if (engine::SceneObject* panel = next.Get()) {
                panel->SetActive(true);
            }
        });
}

}  // namespace qm::game
