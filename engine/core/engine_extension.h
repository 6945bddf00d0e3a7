#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace qm::engine {

// The steps of one frame, in the order the engine runs them. Extensions join the phases they name;
// within a phase they run in the order they were installed.
enum class FramePhase : uint8_t {
    Input,          // platform events, window size, scripted input
    SceneUpdates,   // main-thread queue, scene operations, WhenStarted
    FixedStep,      // after each fixed step's EveryFixedStep
    EveryFrame,     // after EveryFrame
    Routines,       // after routines whose waits are due
    Tweens,         //
    Cameras,        // virtual cameras pick their pose and move the real ones
    UiLayout,       // rectangles, pointer and keys, widget transitions
    AudioListener,  // listener pose and voices, from the cameras just placed
    Render,         //
    EndOfFrame,     // after deferred destruction
};
inline constexpr size_t kFramePhaseCount = static_cast<size_t>(FramePhase::EndOfFrame) + 1;

// A phase's name for log messages.
constexpr const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input:
            return "input";
        case FramePhase::SceneUpdates:
            return "scene updates";
        case FramePhase::FixedStep:
            return "fixed step";
        case FramePhase::EveryFrame:
            return "every frame";
        case FramePhase::Routines:
            return "routines";
        case FramePhase::Tweens:
            return "tweens";
        case FramePhase::Cameras:
            return "cameras";
        case FramePhase::UiLayout:
            return "UI layout";
        case FramePhase::AudioListener:
            return "audio listener";
        case FramePhase::Render:
            return "render";
        case FramePhase::EndOfFrame:
            return "end of frame";
    }
    return "frame";
}

// A set of phases, written as {FramePhase::Input, FramePhase::Render}.
class FramePhases {
  public:
    constexpr FramePhases() = default;
    constexpr FramePhases(std::initializer_list<FramePhase> phases) {
        for (FramePhase p : phases) {
            _bits |= Bit(p);
        }
    }
    constexpr bool Has(FramePhase phase) const { return (_bits & Bit(phase)) != 0; }
    constexpr bool Empty() const { return _bits == 0; }

  private:
    static constexpr uint32_t Bit(FramePhase p) { return 1u << static_cast<uint32_t>(p); }
    uint32_t _bits = 0;
};

// A subsystem that joins the frame at the phases it declares (physics, tweens, cameras, UI, audio,
// render, platform). Its place in the frame never depends on when it was installed.
class EngineExtension {
  public:
    virtual ~EngineExtension() = default;
    // Read once, when the extension is installed.
    virtual FramePhases Phases() const { return {}; }
    // Called once a frame (once per fixed step for FixedStep) for each declared phase.
    virtual void RunPhase(FramePhase) {}
    // The application gained (true) or lost focus; after the components heard it.
    virtual void OnFocusChanged(bool /*focus*/) {}
    // Before scenes are unloaded at shutdown.
    virtual void OnShutdown() {}
};

}  // namespace qm::engine
