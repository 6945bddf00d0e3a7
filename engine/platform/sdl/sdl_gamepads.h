#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

namespace qm::engine {

class Input;

// Game controllers through SDL's controller mapping. The first connected one drives the Input.
class SdlGamepads {
  public:
    explicit SdlGamepads(Input& input);
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // True when the event was a controller event.
    bool Handle(const SDL_Event& event);

  private:
    void Open(int deviceIndex);
    void Close(int32_t instanceId);
    bool IsActive(int32_t instanceId) const;

    Input& _input;
    std::vector<SDL_GameController*> _open;
};

}  // namespace qm::engine
