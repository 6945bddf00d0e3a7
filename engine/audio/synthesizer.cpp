#include "engine/audio/synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/audio_limits.h"
#include "engine/audio/internal/biquad.h"
#include "engine/audio/internal/noise_source.h"
#include "engine/audio/note_name.h"

namespace qm::engine {

namespace {

struct PlannedNote {
    double start;   // seconds from the layer's start
    double length;  // seconds it sounds
    std::vector<float> frequencies;
    float velocity;
    bool rest;
};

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
    if (frequency == 0.0f) {
        return std::vector<float>{};
    }
    return std::vector<float>{frequency};
}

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
            at += slot;
        }
    }
    plan.length = at;
    return plan;
}

std::string CheckLayer(const SynthLayer& layer, int sampleRate) {
    const double nyquist = sampleRate / 2.0;
    const SynthEnvelope& e = layer.envelope;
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
    std::string problem;
    const std::optional<Plan> plan = MakePlan(layer, problem);
    if (!plan) {
        return problem;
    }
    if (!IsNoise(layer.wave)) {
        if (layer.sequence.empty() && plan->notes.front().frequencies.empty()) {
            return "a tone needs a frequency, a note or a chord";
        }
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

std::optional<double> Fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return std::nullopt;
}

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
    return static_cast<float>(held(releaseStart) * (length - t) / release);
}

// Band-limiting correction for a unit step at phase 0 (polynomial BLEP), with `dt` the phase step.
double Blep(double t, double dt) {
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

double Oscillator(SynthWave wave, double phase, double dt, double duty) {
    switch (wave) {
        case SynthWave::Sine:
            return std::sin(2.0 * std::numbers::pi * phase);
        case SynthWave::Square: {
            double shifted = phase + 1.0 - duty;
            shifted -= std::floor(shifted);
            return (phase < duty ? 1.0 : -1.0) + Blep(phase, dt) - Blep(shifted, dt);
        }
        case SynthWave::Triangle: {
            double shifted = phase + 0.75;
            shifted -= std::floor(shifted);
            return 4.0 * std::abs(shifted - 0.5) - 1.0;
        }
        case SynthWave::Saw:
            return 2.0 * phase - 1.0 - Blep(phase, dt);
        case SynthWave::WhiteNoise:
        case SynthWave::PinkNoise:
            break;
    }
    return 0.0;
}

void RenderNote(const SynthLayer& layer, const PlannedNote& note, int sampleRate, size_t first,
                internal::NoiseSource& noise, std::vector<float>& out) {
    const size_t frames = static_cast<size_t>(std::llround(note.length * sampleRate));
    const bool noisy = IsNoise(layer.wave);
    if (note.rest || (!noisy && note.frequencies.empty())) {
        return;
    }
    const bool gliding = layer.pitchBend != 0.0f || (layer.vibratoRate > 0.0f && layer.vibratoDepth > 0.0f);
    const float scale =
        layer.amplitude * note.velocity / static_cast<float>(noisy ? 1 : note.frequencies.size());
    std::vector<double> phases(note.frequencies.size(), 0.0);
    for (size_t i = 0; i < frames && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double s = 0.0;
        if (noisy) {
            s = layer.wave == SynthWave::PinkNoise ? noise.Pink() : noise.White();
        } else {
            double ratio = 1.0;
            if (gliding) {
                const double vibrato =
                    layer.vibratoDepth * std::sin(2.0 * std::numbers::pi * layer.vibratoRate * t);
                ratio = std::exp2((layer.pitchBend * t / note.length + vibrato) / 12.0);
            }
            for (size_t v = 0; v < phases.size(); ++v) {
                const double dt = note.frequencies[v] * ratio / sampleRate;
                s += Oscillator(layer.wave, phases[v], dt, layer.dutyCycle);
                phases[v] += dt;
                phases[v] -= std::floor(phases[v]);
            }
        }
        out[first + i] += static_cast<float>(s) * scale * Envelope(layer.envelope, t, note.length);
    }
}

}  // namespace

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
    const double seconds = ClipSeconds(description);
    if (seconds > AudioLimits::kMaxClipSeconds || std::llround(seconds * sampleRate) < 1) {
        return Fail(error, fmt::format("a clip of {} seconds is out of range", seconds));
    }
    return seconds;
}

PcmData Synthesizer::Render(const SynthDescription& description, int sampleRate, int channels) {
    const size_t frames = static_cast<size_t>(std::llround(ClipSeconds(description) * sampleRate));
    std::vector<std::vector<float>> mix(static_cast<size_t>(channels), std::vector<float>(frames, 0.0f));
    std::vector<float> layerSignal(frames);
    for (const SynthLayer& layer : description.layers) {
        std::string unused;
        const std::optional<Plan> plan = MakePlan(layer, unused);
        if (!plan) {
            continue;
        }
        std::fill(layerSignal.begin(), layerSignal.end(), 0.0f);
        internal::NoiseSource noise(static_cast<uint32_t>(layer.seed));
        for (const PlannedNote& note : plan->notes) {
            const auto first = static_cast<size_t>(std::llround((layer.start + note.start) * sampleRate));
            RenderNote(layer, note, sampleRate, first, noise, layerSignal);
        }
        if (layer.lowPass > 0.0f) {
            internal::Biquad filter = internal::Biquad::LowPass(layer.lowPass, sampleRate);
            for (float& s : layerSignal) {
                s = filter.Process(s);
            }
        }
        if (layer.highPass > 0.0f) {
            internal::Biquad filter = internal::Biquad::HighPass(layer.highPass, sampleRate);
            for (float& s : layerSignal) {
                s = filter.Process(s);
            }
        }
        // Balance rather than constant power, so that a centred layer is as loud in stereo as in mono.
        const float left = channels == 2 ? std::min(1.0f, 1.0f - layer.pan) : 1.0f;
        const float right = std::min(1.0f, 1.0f + layer.pan);
        for (size_t i = 0; i < frames; ++i) {
            mix[0][i] += layerSignal[i] * left;
            if (channels == 2) {
                mix[1][i] += layerSignal[i] * right;
            }
        }
    }
    float peak = 0.0f;
    for (std::vector<float>& channel : mix) {
        if (description.lowPass > 0.0f) {
            internal::Biquad filter = internal::Biquad::LowPass(description.lowPass, sampleRate);
            for (float& s : channel) {
                s = filter.Process(s);
            }
        }
        for (float& s : channel) {
            s *= description.gain;
            peak = std::max(peak, std::abs(s));
        }
    }
    const float normalizeScale =
        description.normalize > 0.0f && peak > 0.0f ? description.normalize / peak : 1.0f;
    PcmData pcm;
    pcm.channels = channels;
    pcm.sampleRate = sampleRate;
    pcm.samples.resize(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < mix.size(); ++c) {
            const float v = std::clamp(mix[c][i] * normalizeScale, -1.0f, 1.0f);
            pcm.samples[i * mix.size() + c] = static_cast<int16_t>(std::lround(v * 32767.0f));
        }
    }
    return pcm;
}

}  // namespace qm::engine
