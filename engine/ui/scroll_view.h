#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/events/pointer_handler.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_rect.h"

namespace qm::engine {

enum class MovementType { Unrestricted, Clamped };
inline EnumNames ReflectEnum(MovementType) { return {{"Unrestricted", 0}, {"Clamped", 1}}; }

// Moves `content` inside `viewport` (the scroll view's own rectangle when unset) by dragging and
// the wheel, along the enabled axes. Clamped movement keeps the content covering the viewport (or,
// when it is smaller, placed by its pivot). With `inertia`, a released drag keeps going at the
// release velocity, which keeps `decelerationRate` of itself per second of real time; it stops
// below one unit a second. All lengths are in the viewport's local units; the content should be a
// child of the viewport.
class ScrollView final : public Component, public PointerHandler {
public:
    Ref<UiRect> content;
    Ref<UiRect> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;
    // Viewport units per wheel notch.
    float scrollSensitivity = 40.0f;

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
    void OnBeginDrag(const PointerData& data) override;
    void OnDrag(const PointerData& data) override;
    void OnEndDrag(const PointerData& data) override;
    bool TakesScroll() const override { return true; }
    void OnScroll(glm::vec2 notches) override;

    // Engine use (interface system, once a frame after input): inertia and clamping. True when the
    // content moved.
    bool LateUpdate(float realDelta);

    void WhenDisabled() override;

    static void Reflect(TypeBuilder<ScrollView>& t) {
        t.Field("content", &ScrollView::content)
            .Field("viewport", &ScrollView::viewport)
            .Field("horizontal", &ScrollView::horizontal)
            .Field("vertical", &ScrollView::vertical)
            .Field("movementType", &ScrollView::movementType)
            .Field("inertia", &ScrollView::inertia)
            .Field("decelerationRate", &ScrollView::decelerationRate)
            .Field("scrollSensitivity", &ScrollView::scrollSensitivity);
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
