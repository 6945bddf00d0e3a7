#pragma once

#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/value_call.h"

namespace qm::engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline EnumNames ReflectEnum(SliderDirection) {
    return {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
}

// A value between `minValue` and `maxValue` chosen by dragging along the slider. The fill rectangle
// stretches from the start to the value and the handle sits at the value (their anchors are driven);
// a press or drag sets the value from the pointer's place in the handle's parent rectangle (or the
// fill's, or the slider's own). A change of value raises the author bindings (with the new value)
// and then the C++ listeners; setting the value it already has raises nothing.
class Slider final : public Selectable {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    // Read it through Value(), which applies the range and whole numbers to authored values too.
    float value = 0.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<UiRect> fillRect;
    Ref<UiRect> handleRect;
    std::vector<ValueCall> onValueChanged;

    float Value() const { return Constrain(value); }
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // 0 at minValue .. 1 at maxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    CallbackList<void(float)>& ValueChangedListeners() { return _listeners; }

    // Engine use (layout pass): drives the fill and handle anchors from the value.
    void UpdateVisuals();

    void Press() override {}
    bool Navigate(NavigationDirection direction) override;
    bool TakesDrag() const override { return true; }
    bool DragsAtOnce() const override { return true; }
    void WhenPressed(const PointerData& data) override;
    void WhileDragged(const PointerData& data) override;

    void WhenCreated() override;

    static void Reflect(TypeBuilder<Slider>& t) {
        t.Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            .Field("value", &Slider::value)
            .Field("wholeNumbers", &Slider::wholeNumbers)
            .Field("direction", &Slider::direction)
            .Field("fillRect", &Slider::fillRect)
            .Field("handleRect", &Slider::handleRect)
            .Field("onValueChanged", &Slider::onValueChanged)
            .Operation("SetValue", &Slider::SetValue);
    }

  private:
    float Constrain(float v) const;
    int Axis() const;
    bool Reversed() const;
    void SetFromPointer(const PointerData& data);
    void Set(float newValue, bool notify);

    CallbackList<void(float)> _listeners{"slider value listener"};
};

}  // namespace qm::engine
