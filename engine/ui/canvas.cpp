/*
 * Works out a canvas's pixel scale and keeps its place in the UI system's list in step with its
 * enabled state. SetPassScreen stores the screen and its scale together and ScreenMatrix reads
 * both, so the matrix is as current as the last pass.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine_services.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace qm::engine {

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
    if (!scaleFromReference || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f ||
        screen.x <= 0.0f || screen.y <= 0.0f) {
        return 1.0f;
    }
    // Blending the logarithms keeps a 2× wider and 2× shorter screen at scale 1 for match 0.5.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // With match 0.5, a 3840×1080 screen on a 1920×1080 reference has logs 1 and 0, blended to
    // 0.5: scale about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::WhenCreated() {
    if (!FindUiRect(Owner())) {
        Owner().Attach<UiRect>();
    }
}

void Canvas::WhenEnabled() {
    if (UiSystem* ui = Services().FindExtension<UiSystem>()) {
        ui->AddCanvas(*this);
    }
}

void Canvas::WhenDisabled() {
    if (_listedIn) {
        _listedIn->RemoveCanvas(*this);
    }
}

Canvas::~Canvas() {
    // Covers a canvas destroyed while it is still listed.
    if (_listedIn) {
        _listedIn->RemoveCanvas(*this);
    }
}

void Canvas::SetPassScreen(glm::vec2 screen) {
    _screen = screen;
    _scaleFactor = ScaleFactorFor(screen);
}

glm::mat4 Canvas::ScreenMatrix() const {
    const glm::mat4 centred = glm::translate(glm::mat4(1.0f), glm::vec3(_screen * 0.5f, 0.0f));
    // Points are scaled first, then moved: at scale 2 on a 1920×1080 screen, canvas point (100, 0)
    // lands on pixel (1160, 540).
    return glm::scale(centred, glm::vec3(_scaleFactor, _scaleFactor, 1.0f));
}

}  // namespace qm::engine
