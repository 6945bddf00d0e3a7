#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qm::app {

struct WindowSize {
    int width = 0;
    int height = 0;
};

// What the command line asked for, with every default already resolved.
struct RunOptions {
    bool headless = false;  // asked for explicitly with --headless
    bool window = false;
    // A windowed scenario on the real clock with real sound, its frames paced to the wall clock: a
    // person's run, not a reproducible one.
    bool realTime = false;
    // Frames to run before exiting; none: until the game asks to quit.
    std::optional<int64_t> frames;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    // How contentDir was chosen, for messages ("given by --content", "beside the executable").
    std::string contentFrom;
    std::optional<uint64_t> seed;
    std::optional<std::filesystem::path> scenario;
    std::optional<WindowSize> size;
    // Where to write the wall-clock time of the first frame shown in the window (launch benchmarks).
    std::optional<std::filesystem::path> firstFrameMark;
    // Where to write the drawn frames' figures when the game stops (window benchmarks).
    std::optional<std::filesystem::path> frameStats;
    // The environment names a display server ($DISPLAY, $WAYLAND_DISPLAY) or a video driver
    // ($SDL_VIDEODRIVER). Without one SDL may still make a window that nobody can see.
    bool displayNamed = false;
};

}  // namespace qm::app
