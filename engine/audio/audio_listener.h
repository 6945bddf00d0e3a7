#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

class AudioSystem;

// The ears of the scene, usually on the camera's object. Sound is heard from the most recently
// enabled live listener, which follows its object's position, orientation and motion every frame;
// with none, sound is heard from where the last one was.
class AudioListener : public Component {
  public:
    ~AudioListener() override;

    void WhenEnabled() override;
    void WhenDisabled() override;

    static void Reflect(TypeBuilder<AudioListener>&) {}

  private:
    friend class AudioSystem;
    AudioSystem* _system = nullptr;
};

}  // namespace qm::engine
