#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

class UiSystem;

// The root of a UI tree, drawn over the whole screen. Its object's UiRect spans the screen in
// canvas units: with `scaleFromReference`, one unit is a pixel of `referenceResolution` and the
// scale factor blends (in log space, by `matchWidthOrHeight` 0 = width .. 1 = height) between the
// screen-to-reference ratios of width and height; otherwise one unit is one pixel. Canvases draw in
// `sortOrder` (higher above), equal orders in scene load and tree order. A canvas inside another
// canvas is an ordinary branch of the outer one.
class Canvas final : public Component {
  public:
    bool scaleFromReference = true;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.0f;
    int sortOrder = 0;

    // Pixels per canvas unit for a screen of `screen` pixels.
    float ScaleFactorFor(glm::vec2 screen) const;
    // As of the last layout pass.
    float ScaleFactor() const { return _scaleFactor; }
    glm::vec2 ScreenSize() const { return _screen; }
    // Canvas space (origin at the screen centre) to screen pixels, for the last pass's screen.
    glm::mat4 ScreenMatrix() const;

    // Engine use (layout pass).
    void SetPassScreen(glm::vec2 screen);

    // A canvas needs a rectangle; one is added when its object has none.
    void WhenCreated() override;
    // The UI system lays out the canvases that are running, without searching the tree for them.
    void WhenEnabled() override;
    void WhenDisabled() override;
    ~Canvas() override;

    static void Reflect(TypeBuilder<Canvas>& t) {
        t.Field("scaleFromReference", &Canvas::scaleFromReference)
            .Field("referenceResolution", &Canvas::referenceResolution)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("sortOrder", &Canvas::sortOrder);
    }

  private:
    friend class UiSystem;
    UiSystem* _listedIn = nullptr;
    glm::vec2 _screen{1920.0f, 1080.0f};
    float _scaleFactor = 1.0f;
};

}  // namespace qm::engine
