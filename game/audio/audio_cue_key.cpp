/*
 * Compares and hashes a key by the same two parts, its number and the address of its cue, so equal
 * keys hash alike.
 */
#include "game/audio/audio_cue_key.h"

namespace qm::game {

const AudioCueKey AudioCueKey::Invalid{};

AudioCueKey::AudioCueKey(int value, AudioCueSO* audioCue) : Value(value), AudioCue(audioCue) {}

bool AudioCueKey::operator==(const AudioCueKey& other) const {
    return Value == other.Value && AudioCue.Get() == other.AudioCue.Get();
}

size_t AudioCueKey::Hash() const {
    return std::hash<int>{}(Value) ^ std::hash<const AudioCueSO*>{}(AudioCue.Get());
}

}  // namespace qm::game
