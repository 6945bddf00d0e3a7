#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/platform/random.h"
#include "engine/reflect/type_registry.h"
#include "game/audio/sequence_mode.h"

namespace qm::game {

// The clips of a cue and the rule for picking them, held by value inside its AudioCueSO. Its pick
// memory lives as long as the cue asset and is shared by everyone who plays that cue.
class AudioClipsGroup {
  public:
    SequenceMode sequenceMode = SequenceMode::RandomNoImmediateRepeat;
    std::vector<engine::AssetRef<engine::AudioClip>> audioClips;

    // One clip, picked by the sequence mode with random indices from `random`. A group of one clip
    // returns it and leaves its memory alone; an empty group returns none. A missing clip entry is
    // returned as none.
    engine::AudioClip* GetNextClip(engine::Random& random);

    // Index of the most recent pick (also overwritten by each draw of a no-repeat pick); −1 before
    // the first pick.
    int NextClipToPlay() const { return _nextClipToPlay; }
    // Index returned by the last finished pick; −1 before the first pick.
    int LastClipPlayed() const { return _lastClipPlayed; }

    static void Reflect(engine::TypeBuilder<AudioClipsGroup>& t) {
        t.Field("sequenceMode", &AudioClipsGroup::sequenceMode)
            .Field("audioClips", &AudioClipsGroup::audioClips);
    }

  private:
    int _nextClipToPlay = -1;
    int _lastClipPlayed = -1;
};

}  // namespace qm::game
