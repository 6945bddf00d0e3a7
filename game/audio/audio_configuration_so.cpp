/*
 * Pushes the authored settings onto an audio source through one setter per setting. A source that
 * already played another sound therefore gets each of these values afresh, defaults included, and
 * a setting added to the class has no effect on a source until it gets a call in ApplyTo.
 */
#include "game/audio/audio_configuration_so.h"

namespace qm::game {

void AudioConfigurationSO::ApplyTo(engine::AudioSource& audioSource) const {
    audioSource.SetOutputAudioMixerGroup(OutputAudioMixerGroup.Get());
    audioSource.SetMute(Mute);
    audioSource.SetBypassEffects(BypassEffects);
    audioSource.SetBypassListenerEffects(BypassListenerEffects);
    audioSource.SetBypassReverbZones(BypassReverbZones);
    audioSource.SetPriority(Priority());
    audioSource.SetVolume(Volume);
    audioSource.SetPitch(Pitch);
    audioSource.SetPanStereo(PanStereo);
    audioSource.SetSpatialBlend(SpatialBlend);
    audioSource.SetReverbZoneMix(ReverbZoneMix);
    audioSource.SetDopplerLevel(DopplerLevel);
    // Spread is authored in whole degrees and the source takes a float, which holds 0 to 360
    // exactly.
    audioSource.SetSpread(static_cast<float>(Spread));
    audioSource.SetRolloffMode(RolloffMode);
    audioSource.SetMinDistance(MinDistance);
    audioSource.SetMaxDistance(MaxDistance);
    audioSource.SetIgnoreListenerVolume(IgnoreListenerVolume);
    audioSource.SetIgnoreListenerPause(IgnoreListenerPause);
}

}  // namespace qm::game
