/*
 * Builds a property tween from the source's volume getter and setter; the target is clamped first,
 * so 1.5 fades to 1.
 */
#include "packages/tween/audio_tweens.h"

#include <algorithm>

#include "packages/tween/tweens.h"

namespace qm::tween {

Tween FadeTo(engine::AudioSource& source, float volume, float duration) {
    return Property(
        source, [](const engine::AudioSource& s) { return s.Volume(); },
        [](engine::AudioSource& s, float v) { s.SetVolume(v); }, std::clamp(volume, 0.0f, 1.0f), duration);
}

}  // namespace qm::tween
