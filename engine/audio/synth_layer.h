#pragma once

#include <string>
#include <vector>

#include "engine/audio/synth_envelope.h"
#include "engine/audio/synth_note.h"
#include "engine/audio/synth_wave.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

// One voice of a synthesized clip, starting `start` seconds into it. Without a `sequence` the layer
// is a single tone (or chord, or noise burst) lasting `duration` seconds, pitched by `chord`
// (frequencies in Hz), else `note`, else `frequency`. With a `sequence` it plays those notes at
// `tempo` beats a minute, `repeat` times; each note sounds for `gate` (0..1] of its step.
struct SynthLayer {
    SynthWave wave = SynthWave::Sine;
    float frequency = 440.0f;
    std::string note;
    std::vector<float> chord;
    float start = 0.0f;
    float duration = 1.0f;
    // Peak level of the layer, 0..1 (before the clip's gain).
    float amplitude = 0.5f;
    // −1 left … 1 right; used by stereo clips.
    float pan = 0.0f;
    SynthEnvelope envelope;
    std::vector<SynthNote> sequence;
    float tempo = 120.0f;
    float gate = 1.0f;
    int repeat = 1;
    // Glide over each note, in semitones reached at its end (negative falls).
    float pitchBend = 0.0f;
    float vibratoRate = 0.0f;   // Hz
    float vibratoDepth = 0.0f;  // semitones
    // Share of each cycle a square wave spends high, 0..1.
    float dutyCycle = 0.5f;
    // Second-order filters on the layer, in Hz; 0 leaves the layer unfiltered.
    float lowPass = 0.0f;
    float highPass = 0.0f;
    // Noise layers with the same seed sound the same.
    int seed = 1;

    static void Reflect(TypeBuilder<SynthLayer>& t) {
        t.Field("wave", &SynthLayer::wave)
            .Field("frequency", &SynthLayer::frequency)
            .Field("note", &SynthLayer::note)
            .Field("chord", &SynthLayer::chord)
            .Field("start", &SynthLayer::start)
            .Field("duration", &SynthLayer::duration)
            .Field("amplitude", &SynthLayer::amplitude)
            .Field("pan", &SynthLayer::pan)
            .Field("envelope", &SynthLayer::envelope)
            .Field("sequence", &SynthLayer::sequence)
            .Field("tempo", &SynthLayer::tempo)
            .Field("gate", &SynthLayer::gate)
            .Field("repeat", &SynthLayer::repeat)
            .Field("pitchBend", &SynthLayer::pitchBend)
            .Field("vibratoRate", &SynthLayer::vibratoRate)
            .Field("vibratoDepth", &SynthLayer::vibratoDepth)
            .Field("dutyCycle", &SynthLayer::dutyCycle)
            .Field("lowPass", &SynthLayer::lowPass)
            .Field("highPass", &SynthLayer::highPass)
            .Field("seed", &SynthLayer::seed);
    }
};

}  // namespace qm::engine
