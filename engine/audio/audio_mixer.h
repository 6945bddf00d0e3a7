#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_mixer_parameter.h"
#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

// The game's mixer: its groups (a tree through their parent links) and the levels it exposes by
// name. Authored as
//   {"type": "AudioMixer", "fields": {"groups": ["asset:audio/mixer/Master", ...],
//    "exposedParameters": [{"name": "MusicVolume", "group": "asset:audio/mixer/Music"}, ...]}}
class AudioMixer final : public DataAsset {
  public:
    // Sets the exposed level `name` to `dB` decibels (negative infinity allowed: silence). False,
    // with a warning, when the mixer exposes no such parameter.
    bool SetFloat(std::string_view name, float dB);
    // Reads the exposed level into `dB`. False, with a warning and `dB` untouched, when unknown.
    bool GetFloat(std::string_view name, float* dB) const;

    // A group of this mixer by its asset name ("Music"); null if none.
    AudioMixerGroup* FindGroup(std::string_view name) const;
    // The group without a parent that the others descend from; null if the mixer has no groups.
    AudioMixerGroup* Root() const;
    const std::vector<AssetRef<AudioMixerGroup>>& Groups() const { return _groups; }

    // Checks the authored tree: one root, parameters with distinct names and groups of this mixer.
    void WhenEnabled() override;

    static void Reflect(TypeBuilder<AudioMixer>& t) {
        t.Field("groups", &AudioMixer::_groups).Field("exposedParameters", &AudioMixer::_parameters);
    }

  private:
    const AudioMixerParameter* FindParameter(std::string_view name) const;
    void Warn(std::string_view message) const;

    std::vector<AssetRef<AudioMixerGroup>> _groups;
    std::vector<AudioMixerParameter> _parameters;
};

}  // namespace qm::engine
