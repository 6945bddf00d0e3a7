#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/data_asset.h"
#include "engine/platform/random.h"
#include "engine/reflect/type_registry.h"
#include "game/audio/audio_clips_group.h"

namespace qm::game {

// What a sound is: its clips, how they are picked, and whether it repeats until stopped or
// finished. Authored content; only the group's pick memory changes while the game runs.
class AudioCueSO : public engine::DataAsset {
  public:
    bool looping = false;
    AudioClipsGroup audioClipsGroup;

    // One pick per clip of the group, in pick order (element i is the (i+1)-th pick of this call),
    // drawing from the engine's shared random source. An empty group gives an empty array and a
    // warning naming the cue.
    std::vector<engine::AudioClip*> GetClips();
    std::vector<engine::AudioClip*> GetClips(engine::Random& random);
    // The same into `clips`, reusing its storage (a request while driving allocates nothing).
    void GetClipsInto(std::vector<engine::AudioClip*>& clips);

    static void Reflect(engine::TypeBuilder<AudioCueSO>& t) {
        t.Field("looping", &AudioCueSO::looping).Field("audioClipsGroup", &AudioCueSO::audioClipsGroup);
    }

  private:
    void FillClips(std::vector<engine::AudioClip*>& clips, engine::Random& random);
};

}  // namespace qm::game
