/*
 * Picks the next clip from a list at random, in sequence, or at random without an immediate
 * repeat. Both index fields keep the last pick between calls, and -1 in `_nextClipToPlay` means
 * there is none yet; lists of no or one clip return early and leave them unchanged.
 */
#include "game/audio/audio_clips_group.h"

#include <algorithm>
#include <cmath>

namespace qm::game {

engine::AudioClip* AudioClipsGroup::GetNextClip(engine::Random& random) {
    const int count = static_cast<int>(audioClips.size());
    if (count == 0) {
        return nullptr;
    }
    if (count == 1) {
        return audioClips.front().Get();
    }
    const auto randomIndex = [&] { return random.Range(0, count); };
    int pick = 0;
    if (_nextClipToPlay == -1) {
        pick = sequenceMode == SequenceMode::Sequential ? 0 : randomIndex();
    } else {
        switch (sequenceMode) {
            case SequenceMode::Random:
                pick = randomIndex();
                break;
            case SequenceMode::Sequential: {
                // The wrap is computed in floats, as authored content tuned against it expects.
                const float t = static_cast<float>(_nextClipToPlay + 1);
                const float n = static_cast<float>(count);
                // With 3 clips, index 1 is followed by 2; after 2, t is 3 and wraps to 0.
                pick = static_cast<int>(std::clamp(t - std::floor(t / n) * n, 0.0f, n));
                break;
            }
            case SequenceMode::RandomNoImmediateRepeat:
                // Needs at least two clips to end, which the early return for a single clip
                // ensures.
                do {
                    _nextClipToPlay = randomIndex();
                } while (_nextClipToPlay == _lastClipPlayed);
                pick = _nextClipToPlay;
                break;
        }
    }
    _nextClipToPlay = pick;
    _lastClipPlayed = pick;
    return audioClips.at(static_cast<size_t>(pick)).Get();
}

}  // namespace qm::game
