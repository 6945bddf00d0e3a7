#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/events/pointer_handler.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_rect.h"

namespace qm::engine {

// Moves `content` inside `viewport` (the scroll view's own rectangle when unset) by dragging and
// the wheel, along the enabled axes. While `clamped`, the content keeps covering the viewport (or,
// when it is smaller, stays placed by its pivot); otherwise it moves freely. With `inertia`, a released drag
// keeps going at the release velocity, which keeps `decelerationRate` of itself per second of real time; it
// stops below one unit a second. All lengths are in the viewport's local units; the content should be a child
// of the viewport.
class ScrollView final : public Component, public PointerHandler {
  public:
    Ref<UiRect> content;
    Ref<UiRect> viewport;
    bool horizontal = true;
    bool vertical = true;
    bool clamped = true;
    bool inertia = true;
    float decelerationRate = 0.135f;
    // Viewport units per wheel notch.
    float wheelStep = 40.0f;

    // 0..1 per axis: x 0 shows the content's left edge, 1 its right edge; y 0 the bottom, 1 the top.
    // An axis whose content fits the viewport reads 0.
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    // Viewport units per second.
    glm::vec2 Velocity() const { return _velocity; }
    void SetVelocity(glm::vec2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = glm::vec2(0.0f); }
    bool IsDragging() const { return _dragging; }

    bool TakesDrag() const override { return true; }
    void WhenDragStarted(const PointerData& data) override;
    void WhileDragged(const PointerData& data) override;
    void WhenDragEnded(const PointerData& data) override;
    bool TakesWheel() const override { return true; }
    void WhenWheelTurned(glm::vec2 notches) override;

    // Engine use (UI system, once a frame after input): inertia and clamping. True when the
    // content moved.
    bool StepMotion(float realDelta);

    void WhenDisabled() override;

    static void Reflect(TypeBuilder<ScrollView>& t) {
        t.Field("content", &ScrollView::content)
            .Field("viewport", &ScrollView::viewport)
            .Field("horizontal", &ScrollView::horizontal)
            .Field("vertical", &ScrollView::vertical)
            .Field("clamped", &ScrollView::clamped)
            .Field("inertia", &ScrollView::inertia)
            .Field("decelerationRate", &ScrollView::decelerationRate)
            .Field("wheelStep", &ScrollView::wheelStep);
    }

  private:
    const UiRect* View() const;
    Rect ViewBounds() const;
    Rect ContentBounds() const;
    // The move that brings the content back inside, were it moved by `delta` first.
    glm::vec2 ClampOffset(glm::vec2 delta) const;
    bool AxisOn(int axis) const { return axis == 0 ? horizontal : vertical; }
    // Moves the content to `position` (anchored), keeping disabled axes as they are.
    void MoveContent(glm::vec2 position);

    bool _dragging = false;
    glm::vec2 _pointerStart{0.0f};
    glm::vec2 _contentStart{0.0f};
    glm::vec2 _velocity{0.0f};
    glm::vec2 _previous{0.0f};
    bool _hasPrevious = false;
};

}  // namespace qm::engine
