#pragma once

#include "engine/reflect/type_registry.h"

namespace qm::engine {

// Loudness shape of every note of a layer: rise over `attack`, fall over `decay` to `sustain`, hold,
// and fade to silence over the last `release` seconds of the note. Times in seconds, sustain 0..1.
struct SynthEnvelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.01f;

    static void Reflect(TypeBuilder<SynthEnvelope>& t) {
        t.Field("attack", &SynthEnvelope::attack)
            .Field("decay", &SynthEnvelope::decay)
            .Field("sustain", &SynthEnvelope::sustain)
            .Field("release", &SynthEnvelope::release);
    }
};

}  // namespace qm::engine
