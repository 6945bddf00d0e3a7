/*
 * Turns a description of layered tones and noises into 16-bit samples, either whole or as a
 * seekable stream. Layers are first planned into notes in seconds, then fixed to frame positions
 * in a SynthScore, and a ScoreRenderer mixes that score block by block. Survey runs the renderer
 * once to find the normalizing scale and to store checkpoints, which SynthStream later uses to
 * seek. Whole renders read through the same stream class, so both paths share their sample code.
 * Check is to be passed first: the planning and scoring steps divide by tempo and sample rate
 * without testing them again.
 */
#include "engine/audio/synthesizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/audio_limits.h"
#include "engine/audio/internal/biquad.h"
#include "engine/audio/internal/noise_source.h"
#include "engine/audio/note_name.h"

namespace qm::engine {

namespace {

// A step before it is tied to frames. With tempo 120, one beat and gate 0.5, the step takes 0.5 s,
// the note sounds for 0.25 s, and the next one starts at 0.5 s.
struct PlannedNote {
    double start;   // seconds from the layer's start
    double length;  // seconds it sounds
    std::vector<float> frequencies;
    float velocity;
    bool rest;
};

// The length can exceed the end of the last note, because the gap that `gate` leaves after the
// final step counts too.
struct Plan {
    std::vector<PlannedNote> notes;
    double length = 0.0;  // seconds the layer spans
};

bool IsNoise(SynthWave wave) {
    return wave == SynthWave::WhiteNoise || wave == SynthWave::PinkNoise;
}

bool Finite(float v) {
    return std::isfinite(v);
}

// Pitches of a single step: chord list, then note name, then frequency.
std::optional<std::vector<float>> Pitches(const std::vector<float>& chord, const std::string& note,
                                          float frequency, std::string& problem) {
    if (!chord.empty()) {
        return chord;
    }
    if (!note.empty()) {
        std::optional<std::vector<float>> named = NoteName::Chord(note);
        if (!named) {
            problem = fmt::format("unknown note \"{}\"", note);
        }
        return named;
    }
    // No pitch is not a failure here. CheckLayer refuses it for a single tone, while in a sequence
    // such a step becomes a silent note.
    if (frequency == 0.0f) {
        return std::vector<float>{};
    }
    return std::vector<float>{frequency};
}

// Lays the layer's notes out in time, in rising start order, which the renderer's cursors depend
// on. Returns nothing, with `problem` set, when a note name cannot be read. The tempo must be
// above 0.
std::optional<Plan> MakePlan(const SynthLayer& layer, std::string& problem) {
    Plan plan;
    if (layer.sequence.empty()) {
        std::optional<std::vector<float>> pitches =
            Pitches(layer.chord, layer.note, layer.frequency, problem);
        if (!pitches) {
            return std::nullopt;
        }
        plan.notes.push_back(PlannedNote{0.0, layer.duration, std::move(*pitches), 1.0f, false});
        plan.length = layer.duration;
        return plan;
    }
    const double beat = 60.0 / layer.tempo;
    double at = 0.0;
    for (int r = 0; r < layer.repeat; ++r) {
        for (const SynthNote& step : layer.sequence) {
            std::optional<std::vector<float>> pitches = Pitches({}, step.note, step.frequency, problem);
            if (!pitches) {
                return std::nullopt;
            }
            const double slot = step.beats * beat;
            const bool rest = step.note == "rest" || step.note == "-";
            plan.notes.push_back(
                PlannedNote{at, slot * layer.gate, std::move(*pitches), step.velocity, rest});
            // Advances by the full step, not the gated length, so `gate` shortens notes without
            // changing the rhythm.
            at += slot;
        }
    }
    plan.length = at;
    return plan;
}

// Returns the first problem found, or an empty string for a usable layer. The limits are tested
// before MakePlan runs, since that divides by the tempo and loops `repeat` times over the
// sequence.
std::string CheckLayer(const SynthLayer& layer, int sampleRate) {
    const double nyquist = sampleRate / 2.0;
    const SynthEnvelope& e = layer.envelope;
    // Must come before the range tests: comparisons with NaN are false, so a NaN would slip
    // through them.
    for (float v : {layer.frequency, layer.start, layer.duration, layer.amplitude, layer.pan, layer.tempo,
                    layer.gate, layer.pitchBend, layer.vibratoRate, layer.vibratoDepth, layer.dutyCycle,
                    layer.lowPass, layer.highPass, e.attack, e.decay, e.sustain, e.release}) {
        if (!Finite(v)) {
            return "a value is not a finite number";
        }
    }
    if (layer.start < 0.0f || layer.duration <= 0.0f) {
        return "start must be 0 or more and duration above 0";
    }
    if (layer.amplitude < 0.0f || layer.amplitude > 1.0f || layer.pan < -1.0f || layer.pan > 1.0f) {
        return "amplitude must be within 0..1 and pan within -1..1";
    }
    if (e.attack < 0.0f || e.decay < 0.0f || e.release < 0.0f || e.sustain < 0.0f || e.sustain > 1.0f) {
        return "envelope times must be 0 or more and sustain within 0..1";
    }
    if (layer.tempo <= 0.0f || layer.gate <= 0.0f || layer.gate > 1.0f || layer.repeat < 1) {
        return "tempo must be above 0, gate within (0, 1] and repeat at least 1";
    }
    if (layer.chord.size() > Synthesizer::kMaxChord) {
        return fmt::format("a chord holds at most {} notes", Synthesizer::kMaxChord);
    }
    // The cast relies on `repeat` having been found to be at least 1 above; a negative count would
    // turn into a huge unsigned one.
    if (layer.sequence.size() * static_cast<size_t>(layer.repeat) > Synthesizer::kMaxSteps) {
        return fmt::format("a sequence plays at most {} steps", Synthesizer::kMaxSteps);
    }
    if (layer.dutyCycle <= 0.0f || layer.dutyCycle >= 1.0f || layer.vibratoRate < 0.0f ||
        layer.vibratoDepth < 0.0f) {
        return "duty cycle must be within (0, 1) and vibrato values 0 or more";
    }
    if (layer.lowPass < 0.0f || layer.lowPass >= nyquist || layer.highPass < 0.0f ||
        layer.highPass >= nyquist) {
        return fmt::format("filter frequencies must be within 0..{} Hz", nyquist);
    }
    for (const SynthNote& step : layer.sequence) {
        if (!Finite(step.beats) || !Finite(step.velocity) || !Finite(step.frequency) || step.beats <= 0.0f ||
            step.velocity < 0.0f || step.velocity > 1.0f) {
            return "each step needs beats above 0 and a velocity within 0..1";
        }
    }
    // Planning also covers noise layers, so an unreadable note name is refused there even though
    // noise has no pitch.
    std::string problem;
    const std::optional<Plan> plan = MakePlan(layer, problem);
    if (!plan) {
        return problem;
    }
    if (!IsNoise(layer.wave)) {
        if (layer.sequence.empty() && plan->notes.front().frequencies.empty()) {
            return "a tone needs a frequency, a note or a chord";
        }
        // Highest factor that bend and vibrato together can put on a pitch. The bend counts by
        // size, so falls limit the pitch like rises: 12 semitones give 2, and at 44100 Hz a note
        // must then stay below 11025 Hz.
        const double reach = std::pow(2.0, (std::abs(layer.pitchBend) + layer.vibratoDepth) / 12.0);
        for (const PlannedNote& note : plan->notes) {
            if (note.frequencies.size() > Synthesizer::kMaxChord) {
                return fmt::format("a chord holds at most {} notes", Synthesizer::kMaxChord);
            }
            for (float f : note.frequencies) {
                if (!Finite(f) || f <= 0.0f || f * reach >= nyquist) {
                    return fmt::format("frequency {} Hz is outside 0..{} Hz", f, nyquist);
                }
            }
        }
    }
    return {};
}

// Lets Check report and return in one statement; `error` may be null when the caller does not want
// the message.
std::optional<double> Fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return std::nullopt;
}

// Clip length in seconds: the explicit duration if there is one, else the latest layer end. A
// layer starting at 1 s with four one-beat steps at tempo 120 ends at 3 s. Check and MakeScore
// both use this, so they agree on the length.
double ClipSeconds(const SynthDescription& description) {
    if (description.duration > 0.0f) {
        return description.duration;
    }
    double end = 0.0;
    for (const SynthLayer& layer : description.layers) {
        std::string unused;
        if (std::optional<Plan> plan = MakePlan(layer, unused)) {
            end = std::max(end, layer.start + plan->length);
        }
    }
    return end;
}

float Envelope(const SynthEnvelope& e, double t, double length) {
    const double release = std::min<double>(e.release, length);
    const double releaseStart = length - release;
    // Level without the release. An attack or decay of 0 makes its comparison fail, which also
    // avoids dividing by zero.
    const auto held = [&](double at) {
        if (at < e.attack) {
            return at / e.attack;
        }
        if (at < e.attack + e.decay) {
            return 1.0 - (1.0 - e.sustain) * (at - e.attack) / e.decay;
        }
        return static_cast<double>(e.sustain);
    };
    if (t < releaseStart || release <= 0.0) {
        return static_cast<float>(held(t));
    }
    // Fades from the level reached when the release began, not from `sustain`, so a release that
    // cuts into the attack or decay causes no jump.
    return static_cast<float>(held(releaseStart) * (length - t) / release);
}

// Band-limiting correction for a unit step at phase 0 (polynomial BLEP), with `dt` the phase step.
double Blep(double t, double dt) {
    // Just after the step. With dt 0.01 and t 0.005 this gives -0.25, and the mirrored point 0.995
    // gives 0.25 below, so a jump from -1 to 1 passes through -0.75 and 0.75.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// One sample of a waveform at `phase`, which must lie in [0, 1); `dt` is the phase advance per
// frame and sets how wide the smoothing around a jump is.
double Oscillator(SynthWave wave, double phase, double dt, double duty) {
    switch (wave) {
        case SynthWave::Sine:
            return std::sin(2.0 * std::numbers::pi * phase);
        case SynthWave::Square: {
            // Phase counted from the falling edge, so that the same correction fits there with the
            // opposite sign. With duty 0.25 and phase 0.3 it is 0.05.
            double shifted = phase + 1.0 - duty;
            shifted -= std::floor(shifted);
            return (phase < duty ? 1.0 : -1.0) + Blep(phase, dt) - Blep(shifted, dt);
        }
        case SynthWave::Triangle: {
            // The shift makes the wave start at 0 and rise, like the sine: phase 0 gives 0, 0.25
            // gives 1 and 0.75 gives -1. It has no jumps, so it needs no step correction.
            double shifted = phase + 0.75;
            shifted -= std::floor(shifted);
            return 4.0 * std::abs(shifted - 0.5) - 1.0;
        }
        case SynthWave::Saw:
            // The wave drops from 1 to -1 where the phase wraps, hence the correction is
            // subtracted.
            return 2.0 * phase - 1.0 - Blep(phase, dt);
        // Noise does not come from a phase; Step draws it from the layer's NoiseSource.
        case SynthWave::WhiteNoise:
        case SynthWave::PinkNoise:
            break;
    }
    return 0.0;
}

// Frames mixed at a time; the scratch a renderer keeps is this long.
constexpr size_t kBlock = 2048;

// What one layer carries from frame to frame apart from oscillator phases. Checkpoints copy it by
// value, so any new running state of a layer belongs here, or seeking will change the sound.
struct FilterState {
    internal::NoiseSource noise{1};
    internal::Biquad low;
    internal::Biquad high;
};

}  // namespace

// A description planned into notes at frame positions, with what rendering it once found: the scale
// that brings its peak to `normalize`, and the state of every filter and noise generator at regular
// frames, so that a stream can move anywhere by rendering at most one interval.
struct SynthScore {
    struct Note {
        size_t first;
        size_t frames;
        // Unrounded seconds, used for the envelope and the bend; `frames` is the same length
        // rounded to whole frames.
        double length;
        float velocity;
        // Set for rests and for pitched notes without a pitch; the mixer skips them, and they draw
        // nothing from the noise generator.
        bool silent;
        // This note's pitches within its layer's `frequencies`, and its oscillator phases within the
        // layer's phases.
        uint32_t voicesAt;
        // Stays 0 for noise notes, which therefore own no phases.
        uint32_t voices;
    };
    struct Layer {
        SynthLayer layer;
        std::vector<Note> notes;
        std::vector<float> frequencies;
        float left = 1.0f;
        float right = 1.0f;
        bool low = false;
        bool high = false;
        // Start of this layer's slice in the renderer's phase array. Each note has its own slots
        // there, so notes never share a phase.
        size_t phasesAt = 0;
    };
    // Renderer state just before `frame` is mixed. Oscillator phases are left out because Restore
    // works them out again from the notes.
    struct Checkpoint {
        size_t frame;
        std::vector<FilterState> layers;
        std::array<internal::Biquad, 2> master;
    };

    int rate = 44100;
    int channels = 1;
    size_t frames = 0;
    float gain = 1.0f;
    float lowPass = 0.0f;
    float normalize = 0.0f;
    // Stays 1 until Survey has measured the peak.
    float scale = 1.0f;
    size_t phaseCount = 0;
    std::vector<Layer> layers;
    size_t checkpointEvery = 0;
    // In rising frame order, which the binary search in SynthStream::Seek needs.
    std::vector<Checkpoint> checkpoints;
};

namespace {

// Renders a score in order, block by block, keeping every oscillator, noise generator and filter
// between blocks, so that the samples do not depend on where the blocks fall.
class ScoreRenderer {
  public:
    // Keeps a reference, so the score must outlive the renderer. `_signal` holds one layer's
    // block, and `_mix` holds the channels one after the other, kBlock samples apart, not
    // interleaved.
    explicit ScoreRenderer(const SynthScore& score)
        : _score(score),
          _states(score.layers.size()),
          _cursors(score.layers.size(), 0),
          _phases(score.phaseCount, 0.0),
          _signal(kBlock, 0.0f),
          _mix(kBlock * static_cast<size_t>(score.channels), 0.0f) {
        Rewind();
    }

    size_t Position() const { return _position; }
    // Valid until the next Mix, for as many frames as that call returned.
    const float* Mixed(int channel) const { return _mix.data() + kBlock * static_cast<size_t>(channel); }

    // Back to frame 0 with freshly seeded noise and newly made filters, so a second pass gives the
    // same samples. The phases can stay as they are, since Mix clears a note's phases at its first
    // frame.
    void Rewind() {
        for (size_t l = 0; l < _score.layers.size(); ++l) {
            const SynthScore::Layer& layer = _score.layers[l];
            _states[l].noise = internal::NoiseSource(static_cast<uint32_t>(layer.layer.seed));
            _states[l].low = internal::Biquad::LowPass(layer.layer.lowPass, _score.rate);
            _states[l].high = internal::Biquad::HighPass(layer.layer.highPass, _score.rate);
        }
        for (internal::Biquad& master : _master) {
            master = internal::Biquad::LowPass(_score.lowPass, _score.rate);
        }
        std::fill(_cursors.begin(), _cursors.end(), 0);
        _position = 0;
    }

    SynthScore::Checkpoint Snapshot() const { return {_position, _states, _master}; }

    // Back to a checkpoint: its filters and noise, and every note sounding there at the phase it had.
    void Restore(const SynthScore::Checkpoint& checkpoint) {
        _states = checkpoint.layers;
        _master = checkpoint.master;
        _position = checkpoint.frame;
        for (size_t l = 0; l < _score.layers.size(); ++l) {
            const SynthScore::Layer& layer = _score.layers[l];
            size_t& cursor = _cursors[l];
            cursor = 0;
            // Notes that ended by this frame are passed over, leaving the cursor where an
            // uninterrupted run could continue from.
            while (cursor < layer.notes.size() &&
                   layer.notes[cursor].first + layer.notes[cursor].frames <= _position) {
                ++cursor;
            }
            for (size_t n = cursor; n < layer.notes.size() && layer.notes[n].first < _position; ++n) {
                const SynthScore::Note& note = layer.notes[n];
                if (note.first + note.frames > _position && note.voices > 0) {
                    double* phases = _phases.data() + layer.phasesAt + note.voicesAt;
                    std::fill(phases, phases + note.voices, 0.0);
                    // Repeats the same phase additions, in the same order, that mixing made, so
                    // rounding matches too. A single multiplication would not do, as bend and
                    // vibrato change the step from frame to frame.
                    for (size_t i = 0; i < _position - note.first; ++i) {
                        Step(layer, note, i, phases, nullptr);
                    }
                }
            }
        }
    }

    // Mixes the next frames (at most kBlock) after the clip's gain and low-pass; the count mixed.
    size_t Mix(size_t wanted) {
        // Becomes 0 at the clip's end, which is how Read knows to stop. Notes that run past the
        // clip are cut here.
        const size_t n = std::min({wanted, kBlock, _score.frames - _position});
        std::fill(_mix.begin(), _mix.end(), 0.0f);
        for (size_t l = 0; l < _score.layers.size(); ++l) {
            const SynthScore::Layer& layer = _score.layers[l];
            FilterState& state = _states[l];
            std::fill(_signal.begin(), _signal.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
            size_t& cursor = _cursors[l];
            // Stopping at the first note beyond the block is right only because notes are stored
            // in start order.
            for (size_t i = cursor; i < layer.notes.size() && layer.notes[i].first < _position + n; ++i) {
                const SynthScore::Note& note = layer.notes[i];
                const size_t end = note.first + note.frames;
                if (end <= _position) {
                    // The cursor moves only over finished notes at the front, so one that still
                    // sounds is never skipped in a later block.
                    if (i == cursor) {
                        ++cursor;
                    }
                    continue;
                }
                if (note.silent) {
                    continue;
                }
                double* phases = _phases.data() + layer.phasesAt + note.voicesAt;
                const size_t from = std::max(note.first, _position);
                const size_t to = std::min(end, _position + n);
                // A note starts at phase 0; one carried over from an earlier block keeps its
                // phases.
                if (from == note.first) {
                    std::fill(phases, phases + note.voices, 0.0);
                }
                for (size_t k = from; k < to; ++k) {
                    _signal[k - _position] += Step(layer, note, k - note.first, phases, &state.noise);
                }
            }
            // Filters run over the whole block, also where no note sounds, so their tails ring out
            // after a note and their state does not depend on the block limits.
            if (layer.low) {
                for (size_t i = 0; i < n; ++i) {
                    _signal[i] = state.low.Process(_signal[i]);
                }
            }
            if (layer.high) {
                for (size_t i = 0; i < n; ++i) {
                    _signal[i] = state.high.Process(_signal[i]);
                }
            }
            for (size_t i = 0; i < n; ++i) {
                _mix[i] += _signal[i] * layer.left;
                if (_score.channels == 2) {
                    _mix[kBlock + i] += _signal[i] * layer.right;
                }
            }
        }
        for (int c = 0; c < _score.channels; ++c) {
            float* channel = _mix.data() + kBlock * static_cast<size_t>(c);
            for (size_t i = 0; i < n; ++i) {
                // Each channel has its own filter, since the state of one must not mix with the
                // signal of the other.
                if (_score.lowPass > 0.0f) {
                    channel[i] = _master[static_cast<size_t>(c)].Process(channel[i]);
                }
                channel[i] *= _score.gain;
            }
        }
        _position += n;
        return n;
    }

  private:
    // Sample `i` of a note, advancing its phases; without `noise` only the phases move (a noise
    // note's samples are not asked for then).
    float Step(const SynthScore::Layer& layer, const SynthScore::Note& note, size_t i, double* phases,
               internal::NoiseSource* noise) const {
        const SynthLayer& l = layer.layer;
        const int sampleRate = _score.rate;
        const double t = static_cast<double>(i) / sampleRate;
        double s = 0.0;
        if (IsNoise(l.wave)) {
            if (!noise) {
                return 0.0f;
            }
            s = l.wave == SynthWave::PinkNoise ? noise->Pink() : noise->White();
        } else {
            double ratio = 1.0;
            // The bend is linear in semitones over the note: with 12, halfway through, the ratio
            // is 2^0.5, taking 440 Hz to about 622 Hz.
            if (l.pitchBend != 0.0f || (l.vibratoRate > 0.0f && l.vibratoDepth > 0.0f)) {
                const double vibrato = l.vibratoDepth * std::sin(2.0 * std::numbers::pi * l.vibratoRate * t);
                ratio = std::exp2((l.pitchBend * t / note.length + vibrato) / 12.0);
            }
            const float* frequencies = layer.frequencies.data() + note.voicesAt;
            for (uint32_t v = 0; v < note.voices; ++v) {
                const double dt = frequencies[v] * ratio / sampleRate;
                // The sample is taken before the phase moves, so a note's first sample is at phase
                // 0.
                if (noise) {
                    s += Oscillator(l.wave, phases[v], dt, l.dutyCycle);
                }
                phases[v] += dt;
                // Wrapped into [0, 1), the range Oscillator and Blep expect.
                phases[v] -= std::floor(phases[v]);
            }
            if (!noise) {
                return 0.0f;
            }
        }
        // Shared among the pitches so that a chord keeps within the layer's amplitude: three
        // pitches at 0.6 get 0.2 each.
        const float scale = l.amplitude * note.velocity /
                            static_cast<float>(IsNoise(l.wave) ? 1 : std::max<uint32_t>(note.voices, 1));
        return static_cast<float>(s) * scale * Envelope(l.envelope, t, note.length);
    }

    const SynthScore& _score;
    std::vector<FilterState> _states;
    std::vector<size_t> _cursors;
    std::vector<double> _phases;
    std::array<internal::Biquad, 2> _master;
    std::vector<float> _signal;
    std::vector<float> _mix;
    size_t _position = 0;
};

// Fixes a checked description to frames. A layer that cannot be planned is left out without a
// message, since Check is where problems are reported.
std::shared_ptr<SynthScore> MakeScore(const SynthDescription& description, int sampleRate, int channels) {
    auto score = std::make_shared<SynthScore>();
    score->rate = sampleRate;
    score->channels = channels;
    score->frames = static_cast<size_t>(std::llround(ClipSeconds(description) * sampleRate));
    score->gain = description.gain;
    score->lowPass = description.lowPass;
    score->normalize = description.normalize;
    for (const SynthLayer& layer : description.layers) {
        std::string unused;
        const std::optional<Plan> plan = MakePlan(layer, unused);
        if (!plan) {
            continue;
        }
        SynthScore::Layer& out = score->layers.emplace_back();
        out.layer = layer;
        // The planned notes replace the sequence, so the score does not keep a second copy of it.
        out.layer.sequence.clear();
        out.low = layer.lowPass > 0.0f;
        out.high = layer.highPass > 0.0f;
        // Balance rather than constant power, so that a centred layer is as loud in stereo as in mono.
        out.left = channels == 2 ? std::min(1.0f, 1.0f - layer.pan) : 1.0f;
        // With pan -0.5 the left factor is 1 and the right 0.5. In mono the mixer does not read
        // this one.
        out.right = std::min(1.0f, 1.0f + layer.pan);
        out.phasesAt = score->phaseCount;
        const bool noisy = IsNoise(layer.wave);
        for (const PlannedNote& note : plan->notes) {
            SynthScore::Note n{};
            // Rounded from the time since the clip's start rather than by adding up rounded
            // lengths, so a long sequence does not drift.
            n.first = static_cast<size_t>(std::llround((layer.start + note.start) * sampleRate));
            n.frames = static_cast<size_t>(std::llround(note.length * sampleRate));
            n.length = note.length;
            n.velocity = note.velocity;
            n.silent = note.rest || (!noisy && note.frequencies.empty());
            n.voicesAt = static_cast<uint32_t>(out.frequencies.size());
            n.voices = noisy ? 0 : static_cast<uint32_t>(note.frequencies.size());
            if (!noisy) {
                out.frequencies.insert(out.frequencies.end(), note.frequencies.begin(),
                                       note.frequencies.end());
            }
            out.notes.push_back(n);
        }
        score->phaseCount += out.frequencies.size();
    }
    return score;
}

// Renders the score once without keeping it: its peak sets the normalizing scale, and with
// `checkpoints` the renderer's state is kept about once a second.
void Survey(SynthScore& score, bool checkpoints) {
    ScoreRenderer renderer(score);
    // A multiple of kBlock because the loop below stops only at such frames before the end. At
    // 44100 Hz this is 21 blocks, or 43008 frames.
    score.checkpointEvery = kBlock * std::max<size_t>(1, static_cast<size_t>(score.rate) / kBlock);
    float peak = 0.0f;
    while (renderer.Position() < score.frames) {
        // Taken before mixing, so the first checkpoint is at frame 0.
        if (checkpoints && renderer.Position() % score.checkpointEvery == 0) {
            score.checkpoints.push_back(renderer.Snapshot());
        }
        const size_t n = renderer.Mix(kBlock);
        for (int c = 0; c < score.channels; ++c) {
            const float* channel = renderer.Mixed(c);
            for (size_t i = 0; i < n; ++i) {
                // One peak for all channels, so that normalizing leaves the stereo balance alone.
                peak = std::max(peak, std::abs(channel[i]));
            }
        }
    }
    // A peak of 0.25 with `normalize` 0.9 gives 3.6. A silent clip keeps 1 rather than dividing by
    // zero.
    score.scale = score.normalize > 0.0f && peak > 0.0f ? score.normalize / peak : 1.0f;
}

// Reads a shared score through a renderer of its own, so several streams can play one score at
// different positions.
class SynthStream final : public PcmStream {
  public:
    explicit SynthStream(std::shared_ptr<const SynthScore> score)
        : _score(std::move(score)), _renderer(*_score) {}

    size_t Read(int16_t* out, size_t frames) override {
        const size_t channels = static_cast<size_t>(_score->channels);
        size_t done = 0;
        while (done < frames) {
            // Mixes at most kBlock frames a call, so longer reads take several rounds.
            const size_t n = _renderer.Mix(frames - done);
            if (n == 0) {
                break;
            }
            for (size_t i = 0; i < n; ++i) {
                for (size_t c = 0; c < channels; ++c) {
                    // The scale is applied here and not in Mix, because Survey needs the unscaled
                    // peak. After clamping, 1 becomes 32767, -1 becomes -32767 and 0.5 becomes
                    // 16384.
                    const float v =
                        std::clamp(_renderer.Mixed(static_cast<int>(c))[i] * _score->scale, -1.0f, 1.0f);
                    out[(done + i) * channels + c] = static_cast<int16_t>(std::lround(v * 32767.0f));
                }
            }
            done += n;
        }
        return done;
    }

    void Seek(size_t frame) override {
        frame = std::min(frame, _score->frames);
        const std::vector<SynthScore::Checkpoint>& points = _score->checkpoints;
        // Finds the first checkpoint past `frame`; the one before it is the nearest start. With
        // checkpoints at 0, 43008 and 86016, a seek to 50000 restores 43008 and renders 6992
        // frames.
        const auto after =
            std::upper_bound(points.begin(), points.end(), frame,
                             [](size_t f, const SynthScore::Checkpoint& c) { return f < c.frame; });
        // Reached when the score has no checkpoints, as after a Survey without them; the clip is
        // then rendered from its start.
        if (after == points.begin()) {
            _renderer.Rewind();
        } else {
            _renderer.Restore(*std::prev(after));
        }
        // The mixed output is dropped; the run is needed to bring filters, noise and phases to
        // `frame`.
        while (_renderer.Position() < frame) {
            _renderer.Mix(frame - _renderer.Position());
        }
    }

    size_t Position() const override { return _renderer.Position(); }
    size_t FrameCount() const override { return _score->frames; }

  private:
    // Must stay declared before `_renderer`, which is built from a reference to it and would
    // otherwise bind to a pointer not yet set.
    std::shared_ptr<const SynthScore> _score;
    ScoreRenderer _renderer;
};

}  // namespace

// Returns the clip's length in seconds, or nothing with the reason in `error`. Rate and channels
// come first because the later tests build on them.
std::optional<double> Synthesizer::Check(const SynthDescription& description, int sampleRate, int channels,
                                         std::string* error) {
    if (sampleRate < AudioLimits::kMinSampleRate || sampleRate > AudioLimits::kMaxSampleRate) {
        return Fail(error, fmt::format("sample rate {} Hz is out of range", sampleRate));
    }
    if (channels < 1 || channels > AudioLimits::kMaxChannels) {
        return Fail(error, fmt::format("{} channels; a clip is mono or stereo", channels));
    }
    if (description.layers.empty() || description.layers.size() > kMaxLayers) {
        return Fail(error, fmt::format("a synthesized clip needs 1 to {} layers", kMaxLayers));
    }
    for (float v : {description.duration, description.gain, description.lowPass, description.normalize}) {
        if (!Finite(v) || v < 0.0f) {
            return Fail(error, "duration, gain, lowPass and normalize must be finite and 0 or more");
        }
    }
    if (description.lowPass >= static_cast<float>(sampleRate) / 2.0f || description.normalize > 1.0f) {
        return Fail(error, "lowPass must be below half the sample rate and normalize at most 1");
    }
    for (size_t i = 0; i < description.layers.size(); ++i) {
        if (std::string problem = CheckLayer(description.layers[i], sampleRate); !problem.empty()) {
            return Fail(error, fmt::format("layer {}: {}", i, problem));
        }
    }
    // Safe to plan only now: ClipSeconds ignores planning errors and needs the tempos checked
    // above.
    const double seconds = ClipSeconds(description);
    // The second test refuses clips that round to no frames at all.
    if (seconds > AudioLimits::kMaxClipSeconds || std::llround(seconds * sampleRate) < 1) {
        return Fail(error, fmt::format("a clip of {} seconds is out of range", seconds));
    }
    return seconds;
}

// Renders the whole clip once to survey it, so the cost grows with clip length; the streams opened
// on the result share that work. The description is not checked here.
std::shared_ptr<const SynthScore> Synthesizer::Score(const SynthDescription& description, int sampleRate,
                                                     int channels) {
    auto score = MakeScore(description, sampleRate, channels);
    Survey(*score, true);
    return score;
}

std::unique_ptr<PcmStream> Synthesizer::OpenStream(std::shared_ptr<const SynthScore> score) {
    return std::make_unique<SynthStream>(std::move(score));
}

PcmData Synthesizer::Render(const SynthDescription& description, int sampleRate, int channels) {
    const std::shared_ptr<SynthScore> score = MakeScore(description, sampleRate, channels);
    // Without normalizing the scale is known to be 1, so the extra pass is skipped. No checkpoints
    // are asked for, as the stream below reads straight through.
    if (score->normalize > 0.0f) {
        Survey(*score, false);
    }
    PcmData pcm;
    pcm.channels = channels;
    pcm.sampleRate = sampleRate;
    pcm.samples.resize(score->frames * static_cast<size_t>(channels));
    SynthStream stream(score);
    stream.Read(pcm.samples.data(), score->frames);
    return pcm;
}

}  // namespace qm::engine
