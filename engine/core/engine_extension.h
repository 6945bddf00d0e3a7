#pragma once

namespace qm::engine {

// A subsystem that joins the frame at its fixed places (physics, tweens, UI, audio, render).
// Extensions run in the order they were added.
class EngineExtension {
  public:
    virtual ~EngineExtension() = default;
    virtual void OnPlatformEvents() {}
    virtual void OnFixedStep() {}
    virtual void OnTweens() {}
    virtual void OnLateFrame() {}
    virtual void OnRender() {}
    virtual void OnEndFrame() {}
    // The application gained (true) or lost focus; after the components heard it.
    virtual void OnFocusChanged(bool /*focus*/) {}
    // Before scenes are unloaded at shutdown.
    virtual void OnShutdown() {}
};

}  // namespace qm::engine
