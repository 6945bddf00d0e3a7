/*
 * Fills a list with one pick per clip of the cue's group, either in a new vector or in one the
 * caller reuses. The overloads differ in where the random source and the storage come from, and
 * all end in FillClips.
 */
#include "game/audio/audio_cue_so.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "engine/runtime/engine.h"

namespace qm::game {

std::vector<engine::AudioClip*> AudioCueSO::GetClips() {
    engine::Engine* engine = GetEngine();
    if (!engine) {
        throw std::logic_error("audio cue " + Name() + " was not loaded by an engine");
    }
    return GetClips(engine->GetRandom());
}

std::vector<engine::AudioClip*> AudioCueSO::GetClips(engine::Random& random) {
    std::vector<engine::AudioClip*> clips;
    FillClips(clips, random);
    return clips;
}

void AudioCueSO::GetClipsInto(std::vector<engine::AudioClip*>& clips) {
    engine::Engine* engine = GetEngine();
    if (!engine) {
        throw std::logic_error("audio cue " + Name() + " was not loaded by an engine");
    }
    FillClips(clips, engine->GetRandom());
}

void AudioCueSO::FillClips(std::vector<engine::AudioClip*>& clips, engine::Random& random) {
    const size_t count = audioClipsGroup.audioClips.size();
    // Cleared before the empty check, so a reused list never keeps the clips of an earlier cue.
    clips.clear();
    if (count == 0) {
        if (engine::Engine* engine = GetEngine()) {
            engine->GetLog().Warning(
                fmt::format("The AudioCue {} has no audio clips; it plays silence.", Name()));
        }
        return;
    }
    clips.resize(count);
    for (engine::AudioClip*& clip : clips) {
        // A pick may be null for a missing clip entry, and it still takes its place in the list.
        clip = audioClipsGroup.GetNextClip(random);
    }
}

}  // namespace qm::game
