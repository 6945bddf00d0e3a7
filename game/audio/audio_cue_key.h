#pragma once

#include <cstddef>
#include <functional>

#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/audio/audio_cue_so.h"

namespace qm::game {

// The handle of a playing cue: the number the vault handed out and the cue it was made for. Two
// keys are equal when their values are equal and they name the same cue object (or both none).
struct AudioCueKey {
    // Value −1 and no cue: what a play request nobody hears, and every music request, returns.
    static const AudioCueKey Invalid;

    int Value = -1;
    engine::AssetRef<AudioCueSO> AudioCue;

    AudioCueKey() = default;
    AudioCueKey(int value, AudioCueSO* audioCue);

    bool operator==(const AudioCueKey& other) const;
    bool operator!=(const AudioCueKey& other) const { return !(*this == other); }
    bool Equals(const AudioCueKey& other) const { return *this == other; }
    // The hash of Value XOR the hash of the cue object.
    size_t Hash() const;

    static void Reflect(engine::TypeBuilder<AudioCueKey>& t) {
        t.Field("Value", &AudioCueKey::Value).Field("AudioCue", &AudioCueKey::AudioCue);
    }
};

}  // namespace qm::game

template <>
struct std::hash<qm::game::AudioCueKey> {
    size_t operator()(const qm::game::AudioCueKey& key) const { return key.Hash(); }
};
