/*
 * Runs the UI for each frame: lays out the canvases, feeds queued input to the router and the
 * focus, fires shortcuts, moves scroll views and advances widget transitions. RunPass() rebuilds
 * the shared _frame, which hit tests, focus and the draw list all read. Handlers report whether
 * they acted, and RunPhase() repeats the pass before the next reader when they did. ProbeClick()
 * decides whether a widget can be reached by a click, and Submit, shortcuts and ClickAt() all rely
 * on its answer.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/engine_services.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/internal/focus_navigator.h"
#include "engine/ui/internal/layout_pass.h"
#include "engine/ui/internal/pointer_router.h"
#include "engine/ui/internal/ui_frame.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/layout/approximate_text_metrics.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"

namespace qm::engine {

UiSystem::UiSystem(EngineServices& engine)
    : _engine(engine),
      _approximate(std::make_unique<ApproximateTextMetrics>()),
      _metrics(_approximate.get()),
      _pass(std::make_unique<LayoutPass>()),
      _frame(std::make_unique<UiFrame>()),
      _router(std::make_unique<PointerRouter>()),
      _focus(std::make_unique<FocusNavigator>()) {}

UiSystem::~UiSystem() {
    // Canvases may outlive the system, so their back pointers are cleared here rather than left
    // dangling.
    for (Canvas* canvas : _canvases) {
        canvas->_listedIn = nullptr;
    }
}

void UiSystem::SetScreenSize(glm::vec2 pixels) {
    // A size that is zero or negative on either axis is ignored and the last usable one stays.
    if (pixels.x > 0.0f && pixels.y > 0.0f) {
        _screen = pixels;
    }
}

void UiSystem::QueuePointer(const PointerEvent& event) {
    _queue.emplace_back(event);
}

void UiSystem::QueueNavigation(const NavigationEvent& event) {
    _queue.emplace_back(event);
}

void UiSystem::SetTextMetrics(const TextMetrics* metrics) {
    // Null brings back the built-in approximation, so Metrics() has something to dereference. The
    // pointer isn't owned: the caller's object must live until it is replaced.
    _metrics = metrics ? metrics : _approximate.get();
}

const TextMetrics& UiSystem::Metrics() const {
    return *_metrics;
}

void UiSystem::RunPass() {
    _pass->Run(_engine, _canvases, _screen, *_metrics, *_frame);
}

void UiSystem::AddCanvas(Canvas& canvas) {
    if (canvas._listedIn == this) {
        return;
    }
    // A canvas is listed in one system at a time. Leaving the old list first matters, because
    // RemoveCanvas() clears _listedIn and would undo the assignment below.
    if (canvas._listedIn) {
        canvas._listedIn->RemoveCanvas(canvas);
    }
    canvas._listedIn = this;
    _canvases.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    if (canvas._listedIn == this) {
        std::erase(_canvases, &canvas);
        canvas._listedIn = nullptr;
    }
}

void UiSystem::ForceLayoutUpdate() {
    RunPass();
}

const std::vector<UiDrawItem>& UiSystem::DrawList() const {
    return _frame->items;
}

Selectable* UiSystem::Focused() const {
    return _focus->Focused();
}

void UiSystem::SetFocus(Selectable* selectable) {
    _focus->SetFocus(selectable, selectable != nullptr);
}

// The result tells RunPhase() whether the layout may have changed and needs another pass before
// the next input.
bool UiSystem::Dispatch(const Input& input) {
    if (const auto* pointer = std::get_if<PointerEvent>(&input)) {
        return _router->Handle(*pointer, *_frame, *_focus);
    }
    const auto& navigation = std::get<NavigationEvent>(input);
    if (navigation.kind == NavigationEvent::Kind::Submit) {
        // Enter presses only what a click would reach: a window or advertisement opened over the
        // focused widget takes the key from it.
        const Selectable* focused = _focus->Focused();
        // With nothing focused the probe is skipped and the focus navigator decides what Submit
        // does.
        if (focused && !ProbeClick(focused->Owner())) {
            return false;
        }
        return _focus->Submit(*_frame);
    }
    return _focus->Move(navigation.direction, *_frame);
}

void UiSystem::AddShortcut(KeyShortcut& shortcut) {
    if (std::find(_shortcuts.begin(), _shortcuts.end(), &shortcut) == _shortcuts.end()) {
        _shortcuts.push_back(&shortcut);
    }
}

void UiSystem::RemoveShortcut(KeyShortcut& shortcut) {
    _shortcuts.erase(std::remove(_shortcuts.begin(), _shortcuts.end(), &shortcut), _shortcuts.end());
}

bool UiSystem::RunShortcuts() {
    const engine::Input& input = _engine.GetInput();
    const auto down = [&input](const KeyShortcut& s) {
        const bool key = s.key != Key::Unknown && input.KeyPressed(s.key);
        const bool pad = s.padButton != ShortcutPadButton::None &&
                         input.GamepadPressed(static_cast<GamepadButton>(static_cast<int>(s.padButton) - 1));
        return key || pad;
    };
    // A copy: pressing a widget may enable or disable shortcuts.
    _firing.clear();
    for (KeyShortcut* s : _shortcuts) {
        if (down(*s)) {
            _firing.push_back(s);
        }
    }
    bool pressed = false;
    // Runs from the newest shortcut to the oldest, so the one added last gets first claim on a
    // shared key. Decrementing inside the test lets the unsigned index stop at 0 without wrapping.
    for (size_t i = _firing.size(); i-- > 0;) {
        KeyShortcut* s = _firing[i];
        if (!s) {
            continue;
        }
        // An earlier press in this loop may have removed the shortcut, so the pointer is looked up
        // in the live list before it is dereferenced. A shortcut whose widget can't be clicked
        // doesn't claim its key, which leaves it to an older one.
        const bool stillThere = std::find(_shortcuts.begin(), _shortcuts.end(), s) != _shortcuts.end();
        if (!stillThere || !ProbeClick(s->Owner())) {
            continue;
        }
        // Read before Press(), whose handlers may change the shortcut; the claim below must be for
        // the key and button that fired.
        const Key key = s->key;
        const ShortcutPadButton pad = s->padButton;
        if (auto* selectable = s->Owner().Find<Selectable>()) {
            selectable->Press();
            pressed = true;
        }
        // One press per key or button: the others sharing it wait for the next one.
        for (KeyShortcut*& other : _firing) {
            if (other && ((key != Key::Unknown && other->key == key) ||
                          (pad != ShortcutPadButton::None && other->padButton == pad))) {
                other = nullptr;
            }
        }
    }
    _firing.clear();
    return pressed;
}

void UiSystem::RunPhase(FramePhase) {
    // Unscaled time keeps scrolling and transitions at their normal speed when the game's time
    // scale changes.
    const float realDelta = _engine.GetTime().UnscaledDeltaTime();
    RunPass();
    // Swapping means that input queued by a handler waits for the next call instead of growing the
    // list being iterated.
    _handling.swap(_queue);
    bool stale = false;
    for (const Input& input : _handling) {
        // Each input must be tested against the layout its predecessor left: if a click opens a
        // window, the next click has to hit that window. The pass is skipped when the previous
        // input changed nothing.
        if (stale) {
            RunPass();
        }
        stale = Dispatch(input);
    }
    _handling.clear();
    if (!_shortcuts.empty()) {
        if (stale) {
            RunPass();
        }
        // The old flag is kept if no shortcut fired, which at worst costs one more pass below.
        stale = RunShortcuts() || stale;
    }
    for (ScrollView* view : _frame->scrollViews) {
        if (view->IsRunning() && view->StepMotion(realDelta)) {
            stale = true;
        }
    }
    if (stale) {
        RunPass();
    }
    // Comes after the last pass, so focus and transitions are judged by the final frame. The
    // transitions use the entries' groupsAllow, which that pass determined.
    _focus->Validate(*_frame);
    for (const SelectableEntry& entry : _frame->selectables) {
        entry.selectable->UpdateTransition(realDelta, entry.groupsAllow);
    }
}

// Drops the references to widgets and shortcuts along with the pending input. The canvas list
// stays and is detached in the destructor.
void UiSystem::OnShutdown() {
    _router->Reset();
    _focus->SetFocus(nullptr, false);
    _frame->Clear();
    _queue.clear();
    _shortcuts.clear();
}

// Runs a pass first, so the answer reflects changes made since the last frame; null means that no
// graphic was hit.
SceneObject* UiSystem::ObjectAt(glm::vec2 screen) {
    RunPass();
    const UiDrawItem* hit = _frame->Raycast(screen);
    return hit ? &hit->graphic->Owner() : nullptr;
}

// The checks go from the widget's own state to its ancestors and then to what lies over it, so the
// failure names the most direct cause. The pass at the start also leaves _frame current for
// callers that go on to use it.
ClickResult UiSystem::ProbeClick(SceneObject& widget) {
    RunPass();
    const std::string path = widget.Path();
    if (!widget.IsLive()) {
        return ClickResult::Failure(path + " is inactive");
    }
    const Selectable* selectable = widget.Find<Selectable>();
    if (!selectable) {
        return ClickResult::Failure(path + " has no button, toggle or slider to click");
    }
    if (!selectable->Enabled()) {
        return ClickResult::Failure(
            fmt::format("{} is inactive: its {} is disabled", path, TypeNameOf(*selectable)));
    }
    if (!selectable->interactable) {
        return ClickResult::Failure(fmt::format("{} is not interactable", path));
    }
    // Starts at the widget itself, since a group on the same object counts too. Disabled groups
    // have no say.
    for (const SceneObject* o = &widget; o; o = o->Parent()) {
        const CanvasGroup* group = o->Find<CanvasGroup>();
        if (!group || !group->Enabled()) {
            continue;
        }
        if (!group->interactable) {
            return ClickResult::Failure(fmt::format(
                "{} is not interactable: the canvas group on {} is not interactable", path, o->Path()));
        }
        if (!group->blocksPointer) {
            return ClickResult::Failure(fmt::format(
                "{} lets the pointer through: the canvas group on {} does not block it", path, o->Path()));
        }
    }
    const SelectableEntry* entry = _frame->Find(selectable);
    if (!entry) {
        return ClickResult::Failure(path + " is not on an active canvas");
    }
    const glm::vec2 centre = UiFrame::CentreOf(*entry);
    const UiDrawItem* hit = _frame->Raycast(centre);
    if (!hit) {
        return ClickResult::Failure(fmt::format(
            "{} takes no pointer at its centre ({:.1f}, {:.1f}): no pointer-target graphic is there", path,
            centre.x, centre.y));
    }
    // Compares press targets rather than graphics, so a label or icon inside the button still
    // counts as the button.
    if (hit->pressTarget != selectable) {
        return ClickResult::Failure(fmt::format("{} is covered by {}", path, hit->graphic->Owner().Path()));
    }
    return ClickResult::Success();
}

ClickResult UiSystem::ClickAt(SceneObject& widget) {
    ClickResult result = ProbeClick(widget);
    if (!result) {
        return result;
    }
    // The lookup can be dereferenced because a successful probe has just found this entry in the
    // same frame. The centre is taken once, so the release lands where the press did even if the
    // press moves the widget.
    const glm::vec2 centre = UiFrame::CentreOf(*_frame->Find(widget.Find<Selectable>()));
    // The closing Leave takes the automation pointer away again, so it doesn't go on hovering over
    // the widget.
    const PointerEvent steps[] = {PointerEvent::Down(centre, kAutomationPointer),
                                  PointerEvent::Up(centre, kAutomationPointer),
                                  PointerEvent::Leave(kAutomationPointer)};
    for (const PointerEvent& step : steps) {
        // A fresh pass after each handled step lets the next one see what it changed. The returned
        // result is still the probe's, whatever the steps did.
        if (_router->Handle(step, *_frame, *_focus)) {
            RunPass();
        }
    }
    return result;
}

}  // namespace qm::engine
