#include "engine/platform/sdl/sdl_platform.h"

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/sdl/sdl_gamepads.h"
#include "engine/platform/sdl/sdl_keys.h"
#include "engine/render/render_system.h"
#include "engine/time/time.h"

namespace qm::engine {

namespace {

// Finger ids from SDL are arbitrary 64-bit values; the mouse is finger 0.
int FingerId(SDL_FingerID finger) {
    return 1 + static_cast<int>(static_cast<uint64_t>(finger) & 0x3fffffff);
}

}  // namespace

SdlPlatform::SdlPlatform(Engine& engine, std::shared_ptr<SdlWindow> window, RenderSystem* render)
    : _engine(engine),
      _window(std::move(window)),
      _render(render),
      _gamepads(std::make_unique<SdlGamepads>(engine.GetInput())) {}

SdlPlatform::~SdlPlatform() = default;

float SdlPlatform::PixelScale() const {
    const glm::ivec2 size = _window->Size();
    return size.x > 0 ? static_cast<float>(_window->DrawableSize().x) / static_cast<float>(size.x) : 1.0f;
}

void SdlPlatform::OnPlatformEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        Handle(event);
    }
}

void SdlPlatform::HandleWindowEvent(const SDL_Event& event) {
    if (event.window.windowID != _window->Id()) {
        return;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            _engine.SetFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _engine.GetInput().ReleaseAll();
            _mouseDown = false;
            _engine.SetFocus(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (_render) {
                _render->RequestRedraw();
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            _engine.App().Quit();
            break;
        default:
            break;
    }
}

void SdlPlatform::Handle(const SDL_Event& event) {
    Input& input = _engine.GetInput();
    const auto pointer = [&](PointerInput::Kind kind, int id, glm::vec2 position) {
        const PointerInput p{kind, id, position};
        input.FeedPointer(p);
        if (_pointerSink) {
            _pointerSink(p);
        }
    };
    const glm::vec2 drawable(_window->DrawableSize());
    switch (event.type) {
        case SDL_QUIT:
            _engine.App().Quit();
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            if (down && event.key.repeat == 0 && event.key.keysym.scancode == SDL_SCANCODE_F11) {
                _window->SetFullscreen(!_window->IsFullscreen());
            }
            input.FeedKey(KeyFromScancode(event.key.keysym.scancode), down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                const bool down = event.type == SDL_MOUSEBUTTONDOWN;
                const glm::vec2 at = glm::vec2(event.button.x, event.button.y) * PixelScale();
                if (down != _mouseDown) {
                    _mouseDown = down;
                    pointer(down ? PointerInput::Kind::Down : PointerInput::Kind::Up, 0, at);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                const glm::vec2 at = glm::vec2(event.motion.x, event.motion.y) * PixelScale();
                input.FeedHover(at);
                if (_mouseDown) {
                    pointer(PointerInput::Kind::Move, 0, at);
                }
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const glm::vec2 at = glm::vec2(event.tfinger.x, event.tfinger.y) * drawable;
            const PointerInput::Kind kind = event.type == SDL_FINGERDOWN ? PointerInput::Kind::Down
                                            : event.type == SDL_FINGERUP ? PointerInput::Kind::Up
                                                                         : PointerInput::Kind::Move;
            pointer(kind, FingerId(event.tfinger.fingerId), at);
            break;
        }
        default:
            _gamepads->Handle(event);
            break;
    }
}

void SdlPlatform::OnEndFrame() {
    if (_engine.GetTime().IsSimulated()) {
        return;
    }
    const uint64_t drawn = _render ? _render->DrawnFrames() : 0;
    const bool presented = drawn != _drawnBefore;
    _drawnBefore = drawn;
    // -1, the platform default, is the display's usual 60; other values below 1 mean unpaced.
    const int target = _engine.App().TargetFrameRate();
    _pacer.SetTargetRate(target == -1 ? 60 : target);
    _pacer.EndFrame(presented && _window->HasVsync());
}

}  // namespace qm::engine
