#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"
#include "engine/ui/events/navigation_event.h"
#include "engine/ui/events/pointer_handler.h"
#include "engine/ui/graphic.h"

namespace qm::engine {

// Base of the widgets a player presses or focuses: buttons, toggles and sliders. Its colour-tint
// transition tints `targetGraphic` by state, fading over `fadeDuration` seconds of real time (menus
// work while the game is paused):
// - disabled: not interactable (itself, or a canvas group above it);
// - pressed: a pointer pressed on it is over it;
// - highlighted: a mouse hovers over it, or it has the keyboard/gamepad focus;
// - normal otherwise.
class Selectable : public Component, public PointerHandler {
  public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    // False keeps the keyboard and gamepad focus away (driving controls, whose keys drive the car).
    bool navigable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;

    // Interactable itself, enabled, active, and every canvas group above lets it interact.
    bool IsInteractable() const;
    // The state the transition is heading for now.
    State CurrentState() const;
    bool IsHovered() const { return _hovered; }
    bool IsPressed() const { return _pressed; }
    bool HasVisibleFocus() const { return _focusShown; }

    // What Enter or the A button does while this widget has the focus.
    virtual void Press() = 0;
    // A focus move while this widget has the focus; true when the widget used it (a slider steps its
    // value) so the focus stays.
    virtual bool Navigate(NavigationDirection) { return false; }

    void WhenPressed(const PointerData&) override;
    void WhenReleased(const PointerData&) override;

    static void Reflect(TypeBuilder<Selectable>& t) {
        t.Field("interactable", &Selectable::interactable)
            .Field("navigable", &Selectable::navigable)
            .Field("targetGraphic", &Selectable::targetGraphic)
            .Field("normalColor", &Selectable::normalColor)
            .Field("highlightedColor", &Selectable::highlightedColor)
            .Field("pressedColor", &Selectable::pressedColor)
            .Field("disabledColor", &Selectable::disabledColor)
            .Field("fadeDuration", &Selectable::fadeDuration);
    }

    // Engine use (UI system): pointer and focus flags, and the per-frame transition step with
    // the canvas groups' verdict from the layout pass.
    void SetHovered(bool hovered) { _hovered = hovered; }
    void SetPressed(bool pressed) { _pressed = pressed; }
    void SetFocusShown(bool shown) { _focusShown = shown; }
    void UpdateTransition(float realDelta, bool groupsAllow);

    void WhenEnabled() override;
    void WhenDisabled() override;

  private:
    State StateFor(bool groupsAllow) const;
    const Color& ColorOf(State state) const;

    bool _hovered = false;
    bool _pressed = false;
    bool _focusShown = false;
    bool _snap = true;
    Color _tint;
    Color _fadeFrom;
    Color _fadeTo;
    float _fadeElapsed = 0.0f;
};

// True when every enabled canvas group on `object` and above it lets widgets interact.
bool GroupsAllowInteraction(const SceneObject& object);

}  // namespace qm::engine
