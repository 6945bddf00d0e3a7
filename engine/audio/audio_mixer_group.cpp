/*
 * Works out how loud a mixer group is by multiplying gains up its parent links, and cuts links
 * that would make that climb endless.
 */
#include "engine/audio/audio_mixer_group.h"

#include <fmt/format.h>

#include "engine/audio/decibels.h"
#include "engine/core/engine_services.h"
#include "engine/platform/log.h"

namespace qm::engine {

float AudioMixerGroup::Gain() const {
    return Decibels::ToGain(_volume);
}

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    int depth = 0;
    for (const AudioMixerGroup* g = this; g && depth < kMaxDepth; g = g->Parent(), ++depth) {
        gain *= g->Gain();
    }
    return gain;
}

void AudioMixerGroup::CheckContent(const ContentReader&, std::vector<AssetProblem>& problems) {
    int depth = 0;
    for (const AudioMixerGroup* g = Parent(); g; g = g->Parent()) {
        // Meeting `this` finds a loop through this group; the depth limit stops a climb caught in
        // a loop further up, such as A to B to C to B.
        if (g == this || ++depth >= kMaxDepth) {
            problems.push_back(
                {"parent", fmt::format("audio mixer group {}: its parents loop back to it", AssetPath())});
            _parent.Reset();
            return;
        }
    }
}

}  // namespace qm::engine
