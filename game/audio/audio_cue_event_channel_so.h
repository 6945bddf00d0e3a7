#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/callback_list.h"
#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"
#include "game/audio/audio_configuration_so.h"
#include "game/audio/audio_cue_key.h"
#include "game/audio/audio_cue_so.h"

namespace qm::game {

// The audio request channel: play, stop and finish requests whose listeners (the audio manager)
// hand a result back to the requester. Raised with nobody listening on a list, it writes that
// list's warning and returns AudioCueKey::Invalid or false.
class AudioCueEventChannelSO : public engine::DataAsset {
  public:
    static constexpr const char* kStopNobodyListening =
        "An AudioCue stop event was requested, but nobody picked it up. Check why there is no AudioManager "
        "already loaded, and make sure it's listening on this AudioCue Event channel.";
    static constexpr const char* kFinishNobodyListening =
        "An AudioCue finish event was requested, but nobody picked it up. Check why there is no AudioManager "
        "already loaded, and make sure it's listening on this AudioCue Event channel.";

    engine::CallbackList<AudioCueKey(AudioCueSO*, AudioConfigurationSO*, glm::vec3)> OnAudioCuePlayRequested{
        "OnAudioCuePlayRequested"};
    engine::CallbackList<bool(AudioCueKey)> OnAudioCueStopRequested{"OnAudioCueStopRequested"};
    engine::CallbackList<bool(AudioCueKey)> OnAudioCueFinishRequested{"OnAudioCueFinishRequested"};

    // The play warning for a cue named `cueName`.
    static std::string PlayNobodyListening(const std::string& cueName);

    AudioCueKey RaisePlayEvent(AudioCueSO* audioCue, AudioConfigurationSO* audioConfiguration,
                               const glm::vec3& positionInSpace);
    bool RaiseStopEvent(const AudioCueKey& audioCueKey);
    bool RaiseFinishEvent(const AudioCueKey& audioCueKey);

    // Raised from outside as a play request: (cue asset, configuration asset[, x, y, z]).
    static void RaiseFromArguments(AudioCueEventChannelSO& self,
                                   const std::vector<engine::RaiseArgument>& args);

    static void Reflect(engine::TypeBuilder<AudioCueEventChannelSO>& t) { t.Raise(&RaiseFromArguments); }
};

}  // namespace qm::game
