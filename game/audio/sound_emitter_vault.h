#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "game/audio/audio_cue_key.h"
#include "game/audio/sound_emitter.h"

namespace qm::game {

// The audio manager's registry of playing effect cues: each key with the emitters serving it. Key
// values count up from 0, one per key made, and are never reused. An emitter serves at most one
// entry, and an entry is dropped as soon as none of its emitters serves it any longer, so a stale
// key is simply not found. Lookups are linear scans.
class SoundEmitterVault {
  public:
    using Emitters = std::vector<engine::Ref<SoundEmitter>>;

    // A new key for `cue`; uses up a value.
    AudioCueKey GetKey(AudioCueSO* cue);
    void Add(const AudioCueKey& key, Emitters emitters);
    AudioCueKey Add(AudioCueSO* cue, Emitters emitters);
    // The emitters of the first entry whose key equals `key`; false (and `emitters` untouched) if none.
    bool Get(const AudioCueKey& key, Emitters& emitters) const;
    bool Remove(const AudioCueKey& key);
    // Takes `emitter` out of the entry it serves, dropping the entry when no emitter is left in it.
    // False when no entry holds it.
    bool Release(const SoundEmitter& emitter);

    size_t Count() const { return _emittersKey.size(); }

    // `count` empty slots, in the storage of an entry dropped earlier when there is one, so that
    // the effects played while driving allocate nothing.
    Emitters TakeEmitters(size_t count);

  private:
    bool RemoveAt(int index);

    int _nextUniqueKey = 0;
    std::vector<AudioCueKey> _emittersKey;
    std::vector<Emitters> _emittersList;
    std::vector<Emitters> _spare;
};

}  // namespace qm::game
