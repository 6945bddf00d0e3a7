/*
 * Scrolls by turning each input into a new anchored position for the content. Dragging, the wheel
 * and the frame step correct that position with ClampOffset before MoveContent applies it, while a
 * normalized position goes to MoveContent directly. View and content are compared in the view's
 * local space. The drag handlers and StepMotion share the velocity: StepMotion measures it during
 * a drag and spends it after the release.
 */
#include "engine/ui/scroll_view.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace qm::engine {

const UiRect* ScrollView::View() const {
    if (const UiRect* v = viewport.Get()) {
        return v;
    }
    return FindUiRect(Owner());
}

Rect ScrollView::ViewBounds() const {
    const UiRect* view = View();
    return view ? view->LocalRect() : Rect{};
}

Rect ScrollView::ContentBounds() const {
    const UiRect* view = View();
    const UiRect* c = content.Get();
    if (!view || !c) {
        return {};
    }
    // Boxes all four corners in the view's space, so a rotated or scaled content still yields an
    // upright rectangle.
    const auto corners = c->WorldCorners();
    glm::vec2 lo = view->WorldToLocal(corners[0]);
    glm::vec2 hi = lo;
    for (size_t i = 1; i < corners.size(); ++i) {
        const glm::vec2 p = view->WorldToLocal(corners[i]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::FromMinMax(lo, hi);
}

glm::vec2 ScrollView::ClampOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    const UiRect* c = content.Get();
    if (!clamped || !c) {
        return offset;
    }
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (!AxisOn(axis)) {
            continue;
        }
        float lo = bounds.min[axis] + delta[axis];
        float hi = lo + bounds.size[axis];
        // Content smaller than the view behaves as if grown to the view around its pivot.
        if (bounds.size[axis] < view.size[axis]) {
            // Content 40 wide in a view 100 wide has an excess of 60. With a pivot of 0.25 it
            // grows by 15 on the low side and 45 on the high side, so it has exactly one resting
            // place.
            const float excess = view.size[axis] - bounds.size[axis];
            lo -= excess * c->pivot[axis];
            hi += excess * (1.0f - c->pivot[axis]);
        }
        // For a view of 0..100 and content of -50..150 moved by 70, lo becomes 20, and the offset
        // of -20 brings the two low edges together.
        if (lo > view.min[axis]) {
            offset[axis] = view.min[axis] - lo;
        } else if (hi < view.Max()[axis]) {
            offset[axis] = view.Max()[axis] - hi;
        }
    }
    return offset;
}

void ScrollView::MoveContent(glm::vec2 position) {
    UiRect* c = content.Get();
    if (!c) {
        return;
    }
    for (int axis = 0; axis < 2; ++axis) {
        if (!AxisOn(axis)) {
            position[axis] = c->anchorOffset[axis];
        }
    }
    if (position != c->anchorOffset) {
        c->SetAnchoredPosition(position);
    }
}

glm::vec2 ScrollView::NormalizedPosition() const {
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    glm::vec2 out(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float range = bounds.size[axis] - view.size[axis];
        if (range > 0.0f) {
            // A view of 0..100 over content of -50..150 has a range of 100 and reads 50 / 100 =
            // 0.5.
            out[axis] = (view.min[axis] - bounds.min[axis]) / range;
        }
    }
    return out;
}

void ScrollView::SetNormalizedPosition(glm::vec2 position) {
    UiRect* c = content.Get();
    if (!c) {
        return;
    }
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    glm::vec2 target = c->anchorOffset;
    for (int axis = 0; axis < 2; ++axis) {
        const float range = bounds.size[axis] - view.size[axis];
        if (range > 0.0f) {
            // Reverses the division in NormalizedPosition: with the view's low edge at 0 and a
            // range of 100, position 0.25 wants the content's low edge at -25. The anchor then
            // moves by the distance that edge still has to go.
            const float wantedMin = view.min[axis] - position[axis] * range;
            target[axis] += wantedMin - bounds.min[axis];
        }
    }
    MoveContent(target);
    StopMovement();
}

void ScrollView::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, NormalizedPosition().y});
}

void ScrollView::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({NormalizedPosition().x, y});
}

void ScrollView::WhenDragStarted(const PointerData& data) {
    const UiRect* view = View();
    const UiRect* c = content.Get();
    if (!view || !c || !IsRunning()) {
        return;
    }
    _dragging = true;
    _velocity = glm::vec2(0.0f);
    _pointerStart = view->WorldToLocal(data.position);
    _contentStart = c->anchorOffset;
}

void ScrollView::WhileDragged(const PointerData& data) {
    const UiRect* view = View();
    const UiRect* c = content.Get();
    if (!_dragging || !view || !c) {
        return;
    }
    // Counted from the drag's start, not from the previous event, so travel lost to clamping does
    // not add up: the content follows again once the pointer returns to where the edge was met.
    glm::vec2 position = _contentStart + (view->WorldToLocal(data.position) - _pointerStart);
    position += ClampOffset(position - c->anchorOffset);
    MoveContent(position);
}

void ScrollView::WhenDragEnded(const PointerData&) {
    _dragging = false;
}

void ScrollView::WhenWheelTurned(glm::vec2 notches) {
    const UiRect* c = content.Get();
    if (!c || !IsRunning()) {
        return;
    }
    // Away from the user reveals what is above (or, on a horizontal-only view, before): the content
    // moves down (or right).
    glm::vec2 move = -notches * wheelStep;
    // A wheel that turns only vertically still scrolls a horizontal-only view; a sideways turn
    // keeps its own direction.
    if (!vertical && notches.x == 0.0f) {
        move.x = notches.y * wheelStep;
    }
    glm::vec2 position = c->anchorOffset + move;
    position += ClampOffset(position - c->anchorOffset);
    MoveContent(position);
    StopMovement();
}

bool ScrollView::StepMotion(float realDelta) {
    UiRect* c = content.Get();
    if (!c || realDelta <= 0.0f) {
        return false;
    }
    const glm::vec2 before = c->anchorOffset;
    if (!_dragging) {
        glm::vec2 position = before;
        for (int axis = 0; axis < 2; ++axis) {
            if (!inertia || !AxisOn(axis)) {
                _velocity[axis] = 0.0f;
                continue;
            }
            // The power makes the decay independent of the frame rate: at a rate of 0.25, one step
            // of 1 s and two steps of 0.5 s both leave a quarter of the velocity.
            _velocity[axis] *= std::pow(decelerationRate, realDelta);
            if (std::abs(_velocity[axis]) < 1.0f) {
                _velocity[axis] = 0.0f;
            }
            position[axis] += _velocity[axis] * realDelta;
        }
        // Runs at zero velocity too, so content left outside by a change of size is brought back
        // without any input.
        const glm::vec2 offset = ClampOffset(position - before);
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0.0f) {
                position[axis] += offset[axis];
                _velocity[axis] = 0.0f;
            }
        }
        MoveContent(position);
    } else if (inertia && _hasPrevious) {
        // Smoothed, so one uneven frame at release does not fling the content.
        const glm::vec2 measured = (before - _previous) / realDelta;
        // A step of 0.02 s takes over 20% of the difference. The cap at 1 keeps steps longer than
        // 0.1 s from overshooting the measured velocity.
        _velocity += (measured - _velocity) * std::min(1.0f, realDelta * 10.0f);
    }
    _previous = c->anchorOffset;
    _hasPrevious = true;
    // Stays false during a drag, when WhileDragged moves the content and this step only measures.
    return c->anchorOffset != before;
}

void ScrollView::WhenDisabled() {
    _dragging = false;
    // The content may be moved while this is disabled; forgetting the old position keeps that jump
    // from being measured as velocity.
    _hasPrevious = false;
    StopMovement();
}

}  // namespace qm::engine
