#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/render/pixel_image.h"
#include "engine/runtime/open_window.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// A headless engine (simulated clock) with a real OpenGL window: hidden on SDL's offscreen driver
// unless SDL_VIDEODRIVER names another one (then the windowed path runs, e.g. under xvfb-run).
class RenderFixture : public EngineFixture {
  protected:
    void TearDown() override;

    // Boots a one-scene build whose scene file is `sceneJson`, then opens the display.
    void BootScene(const std::string& sceneJson, glm::ivec2 size = {320, 180});
    void OpenDisplay(glm::ivec2 size);
    // Draws the current state and reads it back.
    engine::PixelImage Capture();

    engine::DisplayParts _display;
};

// Channels of one pixel, 0..255.
glm::ivec3 PixelAt(const engine::PixelImage& image, int x, int y);
// Mean of (r + g + b) / 3 over the picture, 0..255.
double MeanBrightness(const engine::PixelImage& image);
// Writes the picture when QM_RENDER_TEST_SHOTS names a folder (to look at what the tests saw).
void KeepShot(const engine::PixelImage& image, const std::string& name);

}  // namespace qm::test
