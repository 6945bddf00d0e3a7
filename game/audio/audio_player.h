#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/audio/audio_configuration_so.h"
#include "game/audio/audio_cue_event_channel_so.h"
#include "game/audio/audio_cue_so.h"
#include "game/boot/game_scene_so.h"
#include "game/core/void_event_channel_so.h"

namespace qm::game {

// Asks for its scene's music when the scene is ready, and plays UI effects on request.
class AudioPlayer : public engine::Component {
  public:
    engine::AssetRef<GameSceneSO> _thisSceneSO;
    engine::AssetRef<AudioConfigurationSO> _musicAudioConfig;
    engine::AssetRef<AudioConfigurationSO> _uiSfxAudioConfig;
    engine::AssetRef<VoidEventChannelSO> _onSceneReady;
    engine::AssetRef<AudioCueEventChannelSO> _playMusicOn;
    engine::AssetRef<AudioCueEventChannelSO> playSfxOn;

    // Plays `audioCue` as a UI effect at the origin; its key is not kept.
    void PlayUISfx(AudioCueSO* audioCue);

    void WhenEnabled() override;
    void WhenDisabled() override;

    static void Reflect(engine::TypeBuilder<AudioPlayer>& t) {
        t.Field("_thisSceneSO", &AudioPlayer::_thisSceneSO)
            .Field("_musicAudioConfig", &AudioPlayer::_musicAudioConfig)
            .Field("_uiSfxAudioConfig", &AudioPlayer::_uiSfxAudioConfig)
            .Field("_onSceneReady", &AudioPlayer::_onSceneReady)
            .Field("_playMusicOn", &AudioPlayer::_playMusicOn)
            .Field("playSfxOn", &AudioPlayer::playSfxOn);
    }

  private:
    // Asks for the music track of this player's scene; nothing without a scene description.
    void PlayMusic();
};

}  // namespace qm::game
