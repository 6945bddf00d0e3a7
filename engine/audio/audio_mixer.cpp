/*
 * Lets code set and read mixer levels by name. SetFloat and GetFloat look the name up with
 * FindParameter and act on the group it points to; the level lives in that group, so the mixer
 * holds no copy to keep in step. WhenEnabled checks the authored tree and parameters but only
 * warns, leaving the data as it was.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/engine_services.h"
#include "engine/platform/log.h"

namespace qm::engine {

const AudioMixerParameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const AudioMixerParameter& p : _parameters) {
        // An entry without a group counts as unknown, which lets callers use the group without a
        // null check. Of two usable entries with one name, the first wins.
        if (p.name == name && p.group) {
            return &p;
        }
    }
    return nullptr;
}

void AudioMixer::Warn(std::string_view message) const {
    if (EngineServices* engine = Services()) {
        engine->GetLog().Warning(fmt::format("audio mixer {}: {}", AssetPath(), message));
    }
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    const AudioMixerParameter* p = FindParameter(name);
    if (!p) {
        Warn(fmt::format("no exposed parameter \"{}\"", name));
        return false;
    }
    p->group.Get()->SetVolumeDb(dB);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float* dB) const {
    const AudioMixerParameter* p = FindParameter(name);
    if (!p) {
        Warn(fmt::format("no exposed parameter \"{}\"", name));
        return false;
    }
    // A null `dB` turns the call into a test of whether the name is exposed.
    if (dB) {
        *dB = p->group.Get()->VolumeDb();
    }
    return true;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (const AssetRef<AudioMixerGroup>& g : _groups) {
        if (g && g.Get()->Name() == name) {
            return g.Get();
        }
    }
    return nullptr;
}

AudioMixerGroup* AudioMixer::Root() const {
    for (const AssetRef<AudioMixerGroup>& g : _groups) {
        if (g && !g.Get()->Parent()) {
            return g.Get();
        }
    }
    return nullptr;
}

void AudioMixer::WhenEnabled() {
    const auto owns = [&](const AudioMixerGroup* group) {
        return std::any_of(_groups.begin(), _groups.end(), [&](const auto& g) { return g.Get() == group; });
    };
    const AudioMixerGroup* root = Root();
    for (const AssetRef<AudioMixerGroup>& g : _groups) {
        const AudioMixerGroup* top = g.Get();
        // This climb ends only if the parent links form no loop; AudioMixerGroup::CheckContent
        // cuts those that do.
        while (top && top->Parent()) {
            top = top->Parent();
        }
        // If Master and Extra both lack a parent and Master is listed first, Extra and each listed
        // group below it are reported. An empty entry gives a null `top` and is reported as
        // "(none)".
        if (top != root) {
            Warn(fmt::format("group {} is not under the root group", g ? g.Get()->AssetPath() : "(none)"));
        }
    }
    for (size_t i = 0; i < _parameters.size(); ++i) {
        const AudioMixerParameter& p = _parameters[i];
        if (!p.group || !owns(p.group.Get())) {
            Warn(fmt::format("exposed parameter \"{}\" does not name a group of this mixer", p.name));
        }
        // Looking only at earlier entries reports each pair once and never compares an entry with
        // itself.
        for (size_t j = 0; j < i; ++j) {
            if (_parameters[j].name == p.name) {
                Warn(fmt::format("exposed parameter \"{}\" is listed twice", p.name));
            }
        }
    }
}

}  // namespace qm::engine
