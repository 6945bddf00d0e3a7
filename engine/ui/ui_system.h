#pragma once

#include <memory>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine_extension.h"
#include "engine/ui/events/click_result.h"
#include "engine/ui/events/navigation_event.h"
#include "engine/ui/events/pointer_event.h"
#include "engine/ui/ui_draw_item.h"

namespace qm::engine {

class ApproximateTextMetrics;
class Canvas;
class EngineServices;
class FocusNavigator;
class KeyShortcut;
class UiFrame;
class LayoutPass;
class PointerRouter;
class SceneObject;
class Selectable;
class TextMetrics;

// The UI's frame step (the UI layout phase, after tweens and cameras): lays out every canvas, handles
// the queued pointer and navigation input against that layout, moves scroll views, and steps the widgets'
// colour transitions, all on real time. The Engine adds it at construction; find it with
// engine.FindExtension<UiSystem>().
class UiSystem final : public EngineExtension {
  public:
    // Pointer id that ClickAt presses with, apart from every real finger and the mouse.
    static constexpr int kAutomationPointer = 1000;

    explicit UiSystem(EngineServices& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Screen size in pixels (the renderer reports the window's; headless keeps 1920×1080).
    void SetScreenSize(glm::vec2 pixels);
    glm::vec2 ScreenSize() const { return _screen; }

    // Input, called on the main thread by the input layer from the platform-events step (or by
    // tests and scripts): queued in order and handled at the next UI layout phase.
    void QueuePointer(const PointerEvent& event);
    void QueueNavigation(const NavigationEvent& event);

    // The renderer's font metrics for layout; null restores the approximate headless metrics. The
    // metrics must outlive their use here.
    void SetTextMetrics(const TextMetrics* metrics);
    const TextMetrics& Metrics() const;

    // Recomputes every rectangle, group and draw list now.
    void ForceLayoutUpdate();
    // Graphics of the last layout pass, back to front, for the renderer.
    const std::vector<UiDrawItem>& DrawList() const;

    // The object whose graphic takes the pointer at a screen point (layout brought up to date
    // first), or null when nothing there stops the pointer.
    SceneObject* ObjectAt(glm::vec2 screen);
    // Whether a click at the centre of `widget` (an object carrying a button, toggle or slider)
    // would reach it: if not, the reason names what stops it (inactive; not interactable, itself or
    // through a canvas group; letting the pointer through; covered by another object's graphic).
    ClickResult ProbeClick(SceneObject& widget);
    // ProbeClick, then, if the widget is reachable, a press and release at its centre, handled at
    // once (listeners and bindings have run when this returns).
    ClickResult ClickAt(SceneObject& widget);

    // The keyboard/gamepad focus, shown with the highlighted tint; null when nothing has it.
    Selectable* Focused() const;
    void SetFocus(Selectable* selectable);

    // Shortcuts register while enabled; a key going down this frame presses the widget of the
    // newest one a click would reach.
    void AddShortcut(KeyShortcut& shortcut);
    // Canvases register while enabled; the layout pass starts from them.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // The running canvases, in the order they were enabled.
    const std::vector<Canvas*>& Canvases() const { return _canvases; }
    void RemoveShortcut(KeyShortcut& shortcut);

    FramePhases Phases() const override { return {FramePhase::UiLayout}; }
    void RunPhase(FramePhase) override;
    void OnShutdown() override;

  private:
    using Input = std::variant<PointerEvent, NavigationEvent>;

    void RunPass();
    bool Dispatch(const Input& input);
    // True when a shortcut pressed its widget (the layout is then stale).
    bool RunShortcuts();

    EngineServices& _engine;
    glm::vec2 _screen{1920.0f, 1080.0f};
    std::unique_ptr<ApproximateTextMetrics> _approximate;
    const TextMetrics* _metrics = nullptr;
    std::unique_ptr<LayoutPass> _pass;
    std::unique_ptr<UiFrame> _frame;
    std::unique_ptr<PointerRouter> _router;
    std::unique_ptr<FocusNavigator> _focus;
    std::vector<Input> _queue;
    std::vector<Input> _handling;
    std::vector<KeyShortcut*> _shortcuts;
    std::vector<Canvas*> _canvases;
    std::vector<KeyShortcut*> _firing;
};

}  // namespace qm::engine
