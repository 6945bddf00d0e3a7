/*
 * Turns a widget's flags into a state, the state into a colour, and the colour into a fading tint
 * on the target graphic. Pointer and focus calls only set flags, which UpdateTransition reads at
 * its next step. That step is handed the canvas groups' verdict, while CurrentState and
 * IsInteractable walk up the parents themselves.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"

namespace qm::engine {

namespace {

Color Lerp(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

bool GroupsAllowInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        const CanvasGroup* group = o->Find<CanvasGroup>();
        if (group && group->Enabled() && !group->interactable) {
            return false;
        }
    }
    return true;
}

bool Selectable::IsInteractable() const {
    return interactable && IsRunning() && GroupsAllowInteraction(Owner());
}

Selectable::State Selectable::StateFor(bool groupsAllow) const {
    if (!interactable || !groupsAllow) {
        return State::Disabled;
    }
    // A press whose pointer has slid off falls through, to Highlighted if the focus is shown and
    // otherwise to Normal.
    if (_pressed && _hovered) {
        return State::Pressed;
    }
    if (_hovered || _focusShown) {
        return State::Highlighted;
    }
    return State::Normal;
}

Selectable::State Selectable::CurrentState() const {
    return StateFor(GroupsAllowInteraction(Owner()));
}

const Color& Selectable::ColorOf(State state) const {
    switch (state) {
        case State::Normal:
            return normalColor;
        case State::Highlighted:
            return highlightedColor;
        case State::Pressed:
            return pressedColor;
        case State::Disabled:
            return disabledColor;
    }
    return normalColor;
}

void Selectable::UpdateTransition(float realDelta, bool groupsAllow) {
    const Color& target = ColorOf(StateFor(groupsAllow));
    if (_snap) {
        _snap = false;
        _tint = _fadeFrom = _fadeTo = target;
        _fadeElapsed = 0.0f;
    } else if (!(target == _fadeTo)) {
        // Starting from the tint shown now avoids a jump when the target changes in mid-fade.
        // Colours are compared, not states, so editing the current state's colour also starts a
        // fade.
        _fadeFrom = _tint;
        _fadeTo = target;
        _fadeElapsed = 0.0f;
    }
    _fadeElapsed += realDelta;
    // With a duration of 0.1, 0.05 s elapsed gives 0.5; a duration of zero skips the division and
    // arrives at once.
    const float t = fadeDuration > 0.0f ? std::min(1.0f, _fadeElapsed / fadeDuration) : 1.0f;
    _tint = Lerp(_fadeFrom, _fadeTo, t);
    if (Graphic* graphic = targetGraphic.Get()) {
        graphic->SetTint(_tint);
    }
}

void Selectable::WhenPressed(const PointerData&) {
    _pressed = true;
}

void Selectable::WhenReleased(const PointerData&) {
    _pressed = false;
}

void Selectable::WhenEnabled() {
    // The first step after enabling takes the state's colour directly, with no fade from an old
    // tint.
    _snap = true;
}

void Selectable::WhenDisabled() {
    _hovered = false;
    _pressed = false;
    _focusShown = false;
}

}  // namespace qm::engine
