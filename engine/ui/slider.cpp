/*
 * Turns pointer positions, navigation keys and direct calls into one number, and that number back
 * into anchors. The setters, pointer input and navigation all end in Set(), which constrains the
 * number and decides whether bindings and listeners hear of it. SetFromPointer() and
 * UpdateVisuals() are inverse mappings that share Axis() and Reversed(), so a change to one needs
 * the matching change in the other.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_services.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace qm::engine {

// The bounds are sorted first because std::clamp needs lo <= hi, while minValue may be authored
// above maxValue.
float Slider::Constrain(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

int Slider::Axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

// Equal bounds would divide by zero, so they read as 0. Swapped bounds still work because both
// differences change sign: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
float Slider::NormalizedValue() const {
    if (minValue == maxValue) {
        return 0.0f;
    }
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(minValue + (maxValue - minValue) * normalized);
}

void Slider::SetValue(float newValue) {
    Set(newValue, true);
}

void Slider::SetValueWithoutNotify(float newValue) {
    Set(newValue, false);
}

void Slider::Set(float newValue, bool notify) {
    // The old value is compared as constrained: with a range of 0 to 1 and an authored 5, setting
    // 1 stores 1 but raises nothing.
    const float before = Value();
    value = Constrain(newValue);
    if (value == before || !notify) {
        return;
    }
    OperationArgument argument;
    argument.kind = OperationArgument::Kind::Float;
    argument.number = value;
    InvokeValueCalls(onValueChanged, argument, Services().GetLog());
    _listeners.Raise(*this, value);
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    // At 0.25 a reversed slider gets n = 0.75: the fill spans 0.75 to 1 and the handle sits at
    // 0.75.
    const float n = Reversed() ? 1.0f - NormalizedValue() : NormalizedValue();
    if (UiRect* fill = fillRect.Get()) {
        fill->anchorMin[axis] = Reversed() ? n : 0.0f;
        fill->anchorMax[axis] = Reversed() ? 1.0f : n;
    }
    if (UiRect* handle = handleRect.Get()) {
        handle->anchorMin[axis] = n;
        handle->anchorMax[axis] = n;
    }
}

void Slider::SetFromPointer(const PointerData& data) {
    const UiRect* area = nullptr;
    for (const Ref<UiRect>* part : {&handleRect, &fillRect}) {
        if (const UiRect* r = part->Get(); r && r->Owner().Parent()) {
            area = FindUiRect(*r->Owner().Parent());
            if (area) {
                break;
            }
        }
    }
    if (!area) {
        area = FindUiRect(Owner());
    }
    // Guards the division by r.size below; without an extent along the axis the value stays as it
    // is.
    if (!area || area->RectSize()[Axis()] <= 0.0f) {
        return;
    }
    const int axis = Axis();
    const Rect& r = area->LocalRect();
    // With r.min at -100 and a size of 200, a local 50 gives 150 / 200 = 0.75, which reversal
    // turns into 0.25.
    float n = std::clamp((area->WorldToLocal(data.position)[axis] - r.min[axis]) / r.size[axis], 0.0f, 1.0f);
    if (Reversed()) {
        n = 1.0f - n;
    }
    SetNormalizedValue(n);
}

void Slider::WhenPressed(const PointerData& data) {
    Selectable::WhenPressed(data);
    if (IsInteractable()) {
        SetFromPointer(data);
    }
}

void Slider::WhileDragged(const PointerData& data) {
    if (IsInteractable()) {
        SetFromPointer(data);
    }
}

bool Slider::Navigate(NavigationDirection d) {
    const bool horizontal = Axis() == 0;
    const bool along = horizontal ? (d == NavigationDirection::Left || d == NavigationDirection::Right)
                                  : (d == NavigationDirection::Up || d == NavigationDirection::Down);
    if (!along || !IsInteractable()) {
        return false;
    }
    const bool increase = (d == NavigationDirection::Right || d == NavigationDirection::Up) != Reversed();
    const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    SetValue(Value() + (increase ? step : -step));
    // The key counts as handled even at the end of the range, where SetValue() changes nothing.
    return true;
}

void Slider::WhenCreated() {
    CheckValueCalls(onValueChanged, OperationArgument::Kind::Float, *this, Services().GetLog());
}

}  // namespace qm::engine
