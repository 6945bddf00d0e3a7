// The floor for the render benchmarks: an empty SDL2 + OpenGL 3.3 window that clears and presents
// every frame at 60 frames a second. `--frames N` exits after N frames; `--mark-first-frame FILE`
// writes the wall-clock time the first frame was shown, as the game does.
// `--unpaced` draws as fast as it can (no sleep, no swap interval) and prints each frame's wall time
// in microseconds, one a line, at exit (the frame-time floor of bench/render/frame_bench.cpp).
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

int main(int argc, char** argv) {
    long frames = -1;
    const char* mark = nullptr;
    int width = 1280;
    int height = 720;
    bool unpaced = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unpaced") == 0) {
            unpaced = true;
        } else if (i + 1 == argc) {
            break;
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::atol(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--mark-first-frame") == 0) {
            mark = argv[i + 1];
        } else if (std::strcmp(argv[i], "--size") == 0 &&
                   std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2) {
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(unpaced ? 0 : 1);
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    std::vector<long> micros;
    bool running = true;
    for (long frame = 0; running && frame != frames; ++frame) {
        const Clock::time_point start = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            running = running && event.type != SDL_QUIT;
        }
        glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (mark) {
            const int64_t since = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count();
            if (FILE* out = std::fopen(mark, "w")) {
                std::fprintf(out, "%" PRId64 ".%09" PRId64 "\n", since / 1000000000, since % 1000000000);
                std::fclose(out);
            }
            mark = nullptr;
        }
        if (unpaced) {
            micros.push_back(static_cast<long>(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count()));
            continue;
        }
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    for (const long us : micros) {
        std::printf("%ld\n", us);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
