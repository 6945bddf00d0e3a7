/*
 * Remembers which emitters play under which key, in two parallel vectors where one index joins a
 * key to its list. Entries are added and erased in both together, and lookups scan from the front.
 * Emptied lists are kept for reuse through TakeEmitters.
 */
#include "game/audio/sound_emitter_vault.h"

#include <algorithm>

namespace qm::game {

AudioCueKey SoundEmitterVault::GetKey(AudioCueSO* cue) {
    // The number goes up with each call, so playing the same cue twice gives two different keys.
    return AudioCueKey(_nextUniqueKey++, cue);
}

void SoundEmitterVault::Add(const AudioCueKey& key, Emitters emitters) {
    _emittersKey.push_back(key);
    _emittersList.push_back(std::move(emitters));
}

AudioCueKey SoundEmitterVault::Add(AudioCueSO* cue, Emitters emitters) {
    AudioCueKey key = GetKey(cue);
    Add(key, std::move(emitters));
    return key;
}

bool SoundEmitterVault::Get(const AudioCueKey& key, Emitters& emitters) const {
    const auto it = std::find(_emittersKey.begin(), _emittersKey.end(), key);
    if (it == _emittersKey.end()) {
        return false;
    }
    // The caller gets a copy of the list, so a later Release does not change it; on a miss its
    // argument is left untouched.
    emitters = _emittersList[static_cast<size_t>(it - _emittersKey.begin())];
    return true;
}

bool SoundEmitterVault::Remove(const AudioCueKey& key) {
    const auto it = std::find(_emittersKey.begin(), _emittersKey.end(), key);
    if (it == _emittersKey.end()) {
        return false;
    }
    return RemoveAt(static_cast<int>(it - _emittersKey.begin()));
}

bool SoundEmitterVault::Release(const SoundEmitter& emitter) {
    for (size_t i = 0; i < _emittersList.size(); ++i) {
        Emitters& emitters = _emittersList[i];
        const auto it = std::find_if(emitters.begin(), emitters.end(),
                                     [&](const engine::Ref<SoundEmitter>& e) { return e.Get() == &emitter; });
        if (it == emitters.end()) {
            continue;
        }
        // The slot is emptied, not erased, so the others keep their positions: releasing B from A,
        // B, C leaves A, none, C. The entry goes once the last slot is empty.
        it->Reset();
        if (std::none_of(emitters.begin(), emitters.end(),
                         [](const engine::Ref<SoundEmitter>& e) { return e.IsSet(); })) {
            // This erases the element that `emitters` and `it` refer to, so neither may be used
            // afterwards.
            RemoveAt(static_cast<int>(i));
        }
        return true;
    }
    return false;
}

SoundEmitterVault::Emitters SoundEmitterVault::TakeEmitters(size_t count) {
    Emitters emitters;
    if (!_spare.empty()) {
        emitters = std::move(_spare.back());
        _spare.pop_back();
    }
    // Overwrites whatever a reused list still held, leaving `count` slots that hold none.
    emitters.assign(count, engine::Ref<SoundEmitter>());
    return emitters;
}

bool SoundEmitterVault::RemoveAt(int index) {
    if (index < 0) {
        return false;
    }
    constexpr size_t kSpareLists = 16;
    if (_spare.size() < kSpareLists) {
        // Must come before the erase below, while the index still names this list. With 16 spares
        // already kept, the list is simply destroyed.
        _spare.push_back(std::move(_emittersList[static_cast<size_t>(index)]));
    }
    _emittersKey.erase(_emittersKey.begin() + index);
    _emittersList.erase(_emittersList.begin() + index);
    return true;
}

}  // namespace qm::game
