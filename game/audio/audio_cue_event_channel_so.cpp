/*
 * Forwards play, stop and finish requests to whoever subscribed to the matching callback list and
 * returns the answer to the requester. Each raise first looks for listeners, so an unheard request
 * is logged, if there is a log, and gets a failure value. A play can also be raised from a list of
 * loose arguments, which is checked and converted before it takes the same path as a play from
 * code.
 */
#include "game/audio/audio_cue_event_channel_so.h"

#include <stdexcept>
#include <string>

#include "game/core/channel_log.h"

namespace qm::game {

std::string AudioCueEventChannelSO::PlayNobodyListening(const std::string& cueName) {
    return "An AudioCue play event was requested  for " + cueName +
           ", but nobody picked it up. Check why there is no AudioManager already loaded, and make sure it's "
           "listening on this AudioCue Event channel.";
}

AudioCueKey AudioCueEventChannelSO::RaisePlayEvent(AudioCueSO* audioCue,
                                                   AudioConfigurationSO* audioConfiguration,
                                                   const glm::vec3& positionInSpace) {
    engine::Log* log = ChannelLog(*this);
    if (OnAudioCuePlayRequested.Empty()) {
        if (log) {
            // The cue may be null here, and its name is read only when there is one.
            log->Warning(PlayNobodyListening(audioCue ? audioCue->Name() : std::string("(no cue)")));
        }
        return AudioCueKey::Invalid;
    }
    return OnAudioCuePlayRequested.Raise(log, AudioCueKey::Invalid, audioCue, audioConfiguration,
                                         positionInSpace);
}

bool AudioCueEventChannelSO::RaiseStopEvent(const AudioCueKey& audioCueKey) {
    engine::Log* log = ChannelLog(*this);
    if (OnAudioCueStopRequested.Empty()) {
        if (log) {
            log->Warning(kStopNobodyListening);
        }
        // The requester can't tell this from a listener's refusal; AudioCue drops its key in both
        // cases.
        return false;
    }
    return OnAudioCueStopRequested.Raise(log, false, audioCueKey);
}

bool AudioCueEventChannelSO::RaiseFinishEvent(const AudioCueKey& audioCueKey) {
    engine::Log* log = ChannelLog(*this);
    if (OnAudioCueFinishRequested.Empty()) {
        if (log) {
            log->Warning(kFinishNobodyListening);
        }
        return false;
    }
    return OnAudioCueFinishRequested.Raise(log, false, audioCueKey);
}

void AudioCueEventChannelSO::RaiseFromArguments(AudioCueEventChannelSO& self,
                                                const std::vector<engine::RaiseArgument>& args) {
    // A position is given whole or not at all, so three or four arguments are refused.
    if (args.size() != 2 && args.size() != 5) {
        throw std::invalid_argument(
            "the audio channel takes a cue asset, a configuration asset and, optionally, x y z");
    }
    AudioCueSO* cue = args[0].AssetAs<AudioCueSO>();
    AudioConfigurationSO* configuration = args[1].AssetAs<AudioConfigurationSO>();
    if (!cue) {
        throw std::invalid_argument("argument 1 must be an AudioCueSO asset");
    }
    if (!configuration) {
        throw std::invalid_argument("argument 2 must be an AudioConfigurationSO asset");
    }
    // With two arguments the loop below does not run and the cue plays at the world origin.
    glm::vec3 position(0.0f);
    for (size_t i = 2; i < args.size(); ++i) {
        const engine::OperationArgument& a = args[i].literal;
        if (a.kind == engine::OperationArgument::Kind::Int) {
            // Arguments 2, 3 and 4 land in components 0, 1 and 2, that is x, y and z. Whole
            // numbers are accepted as well as fractions.
            position[static_cast<glm::length_t>(i - 2)] = static_cast<float>(a.integer);
        } else if (a.kind == engine::OperationArgument::Kind::Float) {
            position[static_cast<glm::length_t>(i - 2)] = static_cast<float>(a.number);
        } else {
            // The message counts from 1, so a bad x, at index 2, is reported as argument 3.
            throw std::invalid_argument("argument " + std::to_string(i + 1) + " must be a number");
        }
    }
    // The returned key is dropped, so whoever raises a play this way gets no handle to stop or
    // finish it.
    self.RaisePlayEvent(cue, configuration, position);
}

}  // namespace qm::game
