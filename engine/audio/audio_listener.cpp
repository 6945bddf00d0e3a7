/*
 * Joins the AudioSystem when enabled and leaves it when disabled or destroyed, with a null _system
 * meaning there is nothing to leave.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine_services.h"

namespace qm::engine {

AudioListener::~AudioListener() {
    if (_system) {
        _system->RemoveListener(*this);
    }
}

void AudioListener::WhenEnabled() {
    if (auto* system = Services().FindExtension<AudioSystem>()) {
        system->AddListener(*this);
    }
}

void AudioListener::WhenDisabled() {
    if (_system) {
        _system->RemoveListener(*this);
    }
}

}  // namespace qm::engine
