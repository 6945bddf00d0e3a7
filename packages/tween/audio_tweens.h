#pragma once

#include "engine/audio/audio_source.h"
#include "packages/tween/tween.h"

// Tweens of audio sources; as in tweens.h, each starts at once with the default ease on game time,
// and ends silently if its source is destroyed.

namespace qm::tween {

// The source's linear volume; the end value is limited to 0 … 1.
Tween FadeTo(engine::AudioSource& source, float volume, float duration);

}  // namespace qm::tween
