#pragma once

#include <string>

#include "engine/reflect/type_registry.h"

namespace qm::engine {

// One step of a layer's sequence. `note` names the pitch ("A4", "C#5", "Eb3"), a chord joined by
// '+' ("C4+E4+G4") or a rest ("rest" or "-"); when it is empty, `frequency` (Hz) gives the pitch.
// The step lasts `beats` beats of the layer's tempo; `velocity` (0..1) scales its loudness.
struct SynthNote {
    std::string note;
    float frequency = 0.0f;
    float beats = 1.0f;
    float velocity = 1.0f;

    static void Reflect(TypeBuilder<SynthNote>& t) {
        t.Field("note", &SynthNote::note)
            .Field("frequency", &SynthNote::frequency)
            .Field("beats", &SynthNote::beats)
            .Field("velocity", &SynthNote::velocity);
    }
};

}  // namespace qm::engine
