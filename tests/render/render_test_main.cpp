#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/sdl/sdl_window.h"

namespace {

// Keeps one small hidden window, and with it the graphics driver, loaded for the whole run. The
// driver holds a few allocations for the life of the process; the leak checker can name them (and
// skip them: lsan.supp) only while the driver is still loaded when the process ends.
qm::engine::SdlWindow* gDriverPin = nullptr;

void PinDriver() {
    qm::engine::WindowOptions options;
    options.width = 16;
    options.height = 16;
    options.vsync = false;
    options.offscreen = std::string(std::getenv("SDL_VIDEODRIVER")) == "offscreen";
    std::string error;
    gDriverPin = qm::engine::SdlWindow::Open(options, error).release();
}

}  // namespace

// Render tests need a graphics context but no display: SDL's offscreen driver gives one through EGL.
// A driver chosen outside (SDL_VIDEODRIVER=x11 under xvfb-run) is kept, to test the windowed path.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    PinDriver();
    return RUN_ALL_TESTS();
}
