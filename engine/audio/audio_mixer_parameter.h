#pragma once

#include <string>

#include "engine/audio/audio_mixer_group.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

// A mixer level that code may read and write by name: the volume of `group`, in decibels.
struct AudioMixerParameter {
    std::string name;
    AssetRef<AudioMixerGroup> group;

    static void Reflect(TypeBuilder<AudioMixerParameter>& t) {
        t.Field("name", &AudioMixerParameter::name).Field("group", &AudioMixerParameter::group);
    }
};

}  // namespace qm::engine
