/*
 * Turns the scene-ready event into a request for that scene's music and passes UI cues to a
 * channel of their own. Both requests go out at the origin, and the subscription lasts from enable
 * to disable.
 */
#include "game/audio/audio_player.h"

#include <glm/glm.hpp>

namespace qm::game {

void AudioPlayer::WhenEnabled() {
    _onSceneReady->OnEventRaised.Subscribe(this, &AudioPlayer::PlayMusic);
}

void AudioPlayer::WhenDisabled() {
    _onSceneReady->OnEventRaised.Unsubscribe(this, &AudioPlayer::PlayMusic);
}

void AudioPlayer::PlayUISfx(AudioCueSO* audioCue) {
    playSfxOn->RaisePlayEvent(audioCue, _uiSfxAudioConfig.Get(), glm::vec3(0.0f));
}

void AudioPlayer::PlayMusic() {
    const GameSceneSO* scene = _thisSceneSO.Get();
    if (!scene) {
        return;
    }
    _playMusicOn->RaisePlayEvent(scene->musicTrack.Get(), _musicAudioConfig.Get(), glm::vec3(0.0f));
}

}  // namespace qm::game
