#include <cstdlib>

#include <gtest/gtest.h>

// Render tests need a graphics context but no display: SDL's offscreen driver gives one through EGL.
// A driver chosen outside (SDL_VIDEODRIVER=x11 under xvfb-run) is kept, to test the windowed path.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
