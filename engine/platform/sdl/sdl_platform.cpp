/*
 * Connects SDL to the engine at two points of a frame. The input phase drains SDL's queue and
 * routes events to the Input, the UI, the window and the application; the end phase times the
 * frame and paces it. Once the overlay exists it is offered events first, apart from window and
 * quit events. Positions become drawable pixels before they are passed on, and the UI gets them
 * with y flipped. The mouse button and the stick's direction are remembered between events, so
 * that a repeated report causes no second press or menu step.
 */
#include "engine/platform/sdl/sdl_platform.h"

#include <chrono>

#include <SDL.h>

#include "engine/core/engine_services.h"
#include "engine/platform/application.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/sdl/debug_overlay.h"
#include "engine/platform/sdl/sdl_clipboard.h"
#include "engine/platform/sdl/sdl_gamepads.h"
#include "engine/platform/sdl/sdl_keys.h"
#include "engine/render/render_system.h"
#include "engine/time/time.h"
#include "engine/ui/events/navigation_event.h"
#include "engine/ui/events/pointer_event.h"
#include "engine/ui/ui_system.h"

namespace qm::engine {

namespace {

// Finger ids from SDL are arbitrary 64-bit values; the mouse is pointer 0.
int FingerId(SDL_FingerID finger) {
    // Keeps the low 30 bits and adds 1, so the result runs from 1 to 0x40000000: it fits a
    // positive int and can't collide with the mouse. Finger 0 becomes 1, finger 5 becomes 6.
    return 1 + static_cast<int>(static_cast<uint64_t>(finger) & 0x3fffffff);
}

// Half a stick's travel counts as a menu step.
constexpr Sint16 kStickStep = 16000;

}  // namespace

// The UI is looked up once, so its extension has to be registered before the platform is built. A
// null _ui or render is allowed: each use checks for it, and input still reaches the Input.
SdlPlatform::SdlPlatform(EngineServices& engine, std::shared_ptr<SdlWindow> window, RenderSystem* render)
    : _engine(engine),
      _window(std::move(window)),
      _render(render),
      _ui(engine.FindExtension<UiSystem>()),
      _gamepads(std::make_unique<SdlGamepads>(engine.GetInput())) {
    _engine.App().SetClipboard(std::make_unique<SdlClipboard>());
}

void SdlPlatform::ToggleOverlay() {
    if (!_overlay) {
        // Set up on first use: its shaders and font cost memory a player never needs.
        int profile = 0;
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
        _overlay = std::make_unique<DebugOverlay>(_engine, _window->Native(), _window->NativeContext(),
                                                  profile == SDL_GL_CONTEXT_PROFILE_ES);
        if (_render) {
            // The callbacks keep this raw pointer, so they must be withdrawn from the render
            // system before _overlay is destroyed.
            DebugOverlay* overlay = _overlay.get();
            _render->SetOverlay([overlay] { overlay->Draw(); }, [overlay] { return overlay->Visible(); });
        }
    }
    _overlay->Toggle();
}

SdlPlatform::~SdlPlatform() {
    // The window system's clipboard goes with the window.
    _engine.App().SetClipboard(nullptr);
    // The destructor's body runs before members are destroyed, so the overlay is still alive while
    // its callbacks are removed.
    if (_render) {
        _render->SetOverlay(nullptr, nullptr);
    }
}

float SdlPlatform::PixelScale() const {
    const glm::ivec2 size = _window->Size();
    // A window 1280 wide with 2560 drawable pixels gives 2, which turns a click at x 100 into 200.
    // The width's ratio serves both axes; a width of 0 gives 1 rather than a division by zero.
    return size.x > 0 ? static_cast<float>(_window->DrawableSize().x) / static_cast<float>(size.x) : 1.0f;
}

void SdlPlatform::RunPhase(FramePhase phase) {
    // Phases() asks for just two phases, so whatever is not Input is the end of the frame.
    phase == FramePhase::Input ? OnPlatformEvents() : OnEndFrame();
}

void SdlPlatform::OnPlatformEvents() {
    SDL_Event event;
    // Empties the whole queue, so no event waits for a later frame.
    while (SDL_PollEvent(&event) != 0) {
        Handle(event);
    }
}

void SdlPlatform::Pointer(PointerInput::Kind kind, int id, glm::vec2 at) {
    // The Input gets the position with y counting downwards, and gets it even when there is no UI.
    _engine.GetInput().FeedPointer(PointerInput{kind, id, at});
    if (!_ui) {
        return;
    }
    // The UI counts y upwards from the bottom of the screen.
    const glm::vec2 screen(at.x, static_cast<float>(_window->DrawableSize().y) - at.y);
    switch (kind) {
        case PointerInput::Kind::Down:
            _ui->QueuePointer(PointerEvent::Down(screen, id));
            break;
        case PointerInput::Kind::Move:
            _ui->QueuePointer(PointerEvent::Move(screen, id));
            break;
        case PointerInput::Kind::Up:
            _ui->QueuePointer(PointerEvent::Up(screen, id));
            // A lifted finger no longer points anywhere, so the UI is told that it left. The mouse
            // stays where it is and goes on hovering after a release.
            if (id != 0) {
                _ui->QueuePointer(PointerEvent::Leave(id));
            }
            break;
        case PointerInput::Kind::Cancel:
            _ui->QueuePointer(PointerEvent::Leave(id));
            break;
    }
}

void SdlPlatform::Navigate(NavigationDirection direction) {
    if (_ui) {
        _ui->QueueNavigation(NavigationEvent::Move(direction));
    }
}

void SdlPlatform::Submit() {
    if (_ui) {
        _ui->QueueNavigation(NavigationEvent::Submit());
    }
}

void SdlPlatform::HandleWindowEvent(const SDL_Event& event) {
    // Dropping other windows' events keeps their closing or loss of focus from acting on the
    // application.
    if (event.window.windowID != _window->Id()) {
        return;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            _engine.SetFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys and fingers held now will never report their release.
            _engine.GetInput().ReleaseAll();
            if (_ui) {
                _ui->QueuePointer(PointerEvent::Leave(0));
            }
            // Forgets the press. If this stayed true, the next press would look like no change and
            // be ignored.
            _mouseDown = false;
            _engine.SetFocus(false);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            // During a drag the pointer may cross the window's edge; the UI keeps it until the
            // button is released.
            if (_ui && !_mouseDown) {
                _ui->QueuePointer(PointerEvent::Leave(0));
            }
            break;
        // The window's picture may be lost or have the wrong size after these, even if nothing in
        // the scene changed.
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

void SdlPlatform::HandleKey(const SDL_Event& event) {
    const bool down = event.type == SDL_KEYDOWN;
    const SDL_Scancode code = event.key.keysym.scancode;
    // Without the repeat check, holding the key would keep switching fullscreen on and off.
    if (down && event.key.repeat == 0 && code == SDL_SCANCODE_F11) {
        _window->SetFullscreen(!_window->IsFullscreen());
    }
    if (down && event.key.repeat == 0 && code == SDL_SCANCODE_F1) {
        ToggleOverlay();
    }
    if (down) {
        // Menu steps repeat while the key is held, like the system's own lists.
        switch (code) {
            case SDL_SCANCODE_UP:
                Navigate(NavigationDirection::Up);
                break;
            case SDL_SCANCODE_DOWN:
                Navigate(NavigationDirection::Down);
                break;
            case SDL_SCANCODE_LEFT:
                Navigate(NavigationDirection::Left);
                break;
            case SDL_SCANCODE_RIGHT:
                Navigate(NavigationDirection::Right);
                break;
            case SDL_SCANCODE_RETURN:
            case SDL_SCANCODE_KP_ENTER:
                // Unlike the arrows, a held Enter submits once.
                if (event.key.repeat == 0) {
                    Submit();
                }
                break;
            default:
                break;
        }
    }
    // Reached for presses, repeats and releases, including keys that already moved the menu or
    // toggled something above. Keys without a mapping are fed as Key::Unknown.
    _engine.GetInput().FeedKey(KeyFromScancode(code), down);
}

void SdlPlatform::HandleGamepadNavigation(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        switch (event.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                Navigate(NavigationDirection::Up);
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                Navigate(NavigationDirection::Down);
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                Navigate(NavigationDirection::Left);
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                Navigate(NavigationDirection::Right);
                break;
            case SDL_CONTROLLER_BUTTON_A:
                Submit();
                break;
            default:
                break;
        }
    } else if (event.type == SDL_CONTROLLERAXISMOTION && (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                                                          event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
        // Reduces the axis to a direction: 20000 gives 1, -20000 gives -1, and 9000 or exactly
        // 16000 gives 0.
        const int step = event.caxis.value > kStickStep ? 1 : event.caxis.value < -kStickStep ? -1 : 0;
        const bool horizontal = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
        // Refers to the last direction of this axis alone, so both axes step independently. A push
        // reported as 17000 and then 21000 moves the menu once; the next step needs a return to 0
        // or a swing to the opposite side.
        int& held = horizontal ? _stickNavigation.x : _stickNavigation.y;
        if (step != 0 && step != held) {
            if (horizontal) {
                Navigate(step > 0 ? NavigationDirection::Right : NavigationDirection::Left);
            } else {
                // SDL's vertical stick axis grows downwards, so a positive step is Down.
                Navigate(step > 0 ? NavigationDirection::Down : NavigationDirection::Up);
            }
        }
        held = step;
    }
}

void SdlPlatform::Handle(const SDL_Event& event) {
    // Window and quit events skip the overlay, so it can't swallow a close request or a loss of
    // focus.
    if (_overlay && event.type != SDL_WINDOWEVENT && event.type != SDL_QUIT && _overlay->Handle(event)) {
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            _engine.App().Quit();
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes out of touches are skipped, since the finger cases
            // handle those and a tap would otherwise count twice.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                const bool down = event.type == SDL_MOUSEBUTTONDOWN;
                if (down != _mouseDown) {
                    _mouseDown = down;
                    Pointer(down ? PointerInput::Kind::Down : PointerInput::Kind::Up, 0,
                            glm::vec2(event.button.x, event.button.y) * PixelScale());
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                const glm::vec2 at = glm::vec2(event.motion.x, event.motion.y) * PixelScale();
                _engine.GetInput().FeedHover(at);
                // A mouse hovers: the UI hears moves without a press too.
                Pointer(PointerInput::Kind::Move, 0, at);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (_ui && event.wheel.which != SDL_TOUCH_MOUSEID) {
                // The wheel event is placed at the Input's hover position, which the motion case
                // above feeds. Like in Pointer, y is flipped for the UI.
                const glm::vec2 hover = _engine.GetInput().HoverPosition();
                const glm::vec2 screen(hover.x, static_cast<float>(_window->DrawableSize().y) - hover.y);
                // With a flipped direction SDL reports the amounts with the opposite sign;
                // multiplying by -1 turns them back.
                const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                _ui->QueuePointer(PointerEvent::Wheel(
                    screen, glm::vec2(event.wheel.preciseX, event.wheel.preciseY) * flip));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // SDL gives fingers as fractions of the window, so the drawable size alone scales
            // them: (0.5, 0.25) in 1280 by 720 is (640, 180). PixelScale must not be applied as
            // well.
            const glm::vec2 at =
                glm::vec2(event.tfinger.x, event.tfinger.y) * glm::vec2(_window->DrawableSize());
            const PointerInput::Kind kind = event.type == SDL_FINGERDOWN ? PointerInput::Kind::Down
                                            : event.type == SDL_FINGERUP ? PointerInput::Kind::Up
                                                                         : PointerInput::Kind::Move;
            Pointer(kind, FingerId(event.tfinger.fingerId), at);
            break;
        }
        default:
            // Menu steps come only from events that the gamepads object accepted as its own.
            if (_gamepads->Handle(event)) {
                HandleGamepadNavigation(event);
            }
            break;
    }
}

void SdlPlatform::OnEndFrame() {
    const FramePacer::Clock::time_point now = FramePacer::Clock::now();
    // A default time point means that no frame has ended yet, so there is no interval to record.
    if (_overlay && _lastFrameEnd != FramePacer::Clock::time_point{}) {
        _overlay->RecordFrame(std::chrono::duration<float>(now - _lastFrameEnd).count());
    }
    // Updated without an overlay too, so the first interval it records covers one frame and not
    // the time since the start.
    _lastFrameEnd = now;
    // Simulated time is not tied to the real clock, so such frames are not held back.
    if (_engine.GetTime().IsSimulated()) {
        return;
    }
    const uint64_t drawn = _render ? _render->DrawnFrames() : 0;
    // Without a render system the count stays 0 and no frame counts as presented.
    const bool presented = drawn != _drawnBefore;
    _drawnBefore = drawn;
    // -1, the platform default, is the display's usual 60; other values below 1 mean unpaced.
    const int target = _engine.App().TargetFrameRate();
    _pacer.SetTargetRate(target == -1 ? 60 : target);
    // Vsync can only have held back a frame that was drawn, so the pacer hears about it just for
    // those.
    _pacer.EndFrame(presented && _window->HasVsync());
}

}  // namespace qm::engine
