// Audio costs: 1 000 effect requests in one frame on a warm emitter pool, heap allocations in steady
// frames with music and a looping effect playing (budget: none), on the null backend and on OpenAL
// Soft's loopback device, and the cost of streaming the shipped music. It is linked with the
// counting allocator.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/allocation_counter.h"
#include "bench/support/bench_world.h"
#include "engine/assets/asset_database.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/openal/open_al_backend.h"
#include "engine/audio/pcm_stream.h"
#include "engine/platform/log.h"
#include "game/audio/audio_configuration_so.h"
#include "game/audio/audio_cue_event_channel_so.h"
#include "game/audio/audio_cue_so.h"
#include "game/audio/audio_manager.h"
#include "game/audio/pool/sound_emitter_pool_so.h"

namespace qm::bench {
namespace {

constexpr int kRequests = 1000;
constexpr int kFrames = 600;

// The game's audio set-up in miniature: the manager with its pool (10 emitters made up front), the two
// request channels, a mixer, an effect configuration placed in the world and a music one, a half-second
// effect, a looping effect and a 20-second music track.
struct AudioWorld {
    BenchWorld world;
    engine::Engine* engine = nullptr;
    game::AudioCueEventChannelSO* sfx = nullptr;
    game::AudioCueEventChannelSO* music = nullptr;
    game::AudioConfigurationSO* effectConfig = nullptr;
    game::AudioConfigurationSO* musicConfig = nullptr;
    game::SoundEmitterPoolSO* pool = nullptr;
    game::AudioManager* manager = nullptr;

    bool Start() {
        world.WriteBuildList({"Main"});
        for (const char* group : {"Master", "Music", "Effects"}) {
            const std::string parent =
                std::string(group) == "Master" ? "" : R"("parent": "asset:mixer/Master")";
            world.Write(std::string("assets/mixer/") + group + ".json",
                        R"({"type": "AudioMixerGroup", "fields": {)" + parent + "}}");
        }
        world.Write("assets/mixer/Mixer.json", R"({"type": "AudioMixer", "fields": {
            "groups": ["asset:mixer/Master", "asset:mixer/Music", "asset:mixer/Effects"],
            "exposedParameters": [{"name": "MasterVolume", "group": "asset:mixer/Master"},
                                  {"name": "MusicVolume", "group": "asset:mixer/Music"},
                                  {"name": "SFXVolume", "group": "asset:mixer/Effects"}]}})");
        world.Write("assets/configs/Effect.json", R"({"type": "AudioConfigurationSO", "fields": {
            "OutputAudioMixerGroup": "asset:mixer/Effects", "MinDistance": 2, "MaxDistance": 60}})");
        world.Write("assets/configs/Music.json", R"({"type": "AudioConfigurationSO", "fields": {
            "OutputAudioMixerGroup": "asset:mixer/Music", "Volume": 0.7, "SpatialBlend": 0}})");
        for (const char* channel : {"Sfx", "Music"}) {
            world.Write(std::string("assets/channels/") + channel + ".json",
                        R"({"type": "AudioCueEventChannelSO"})");
        }
        for (const char* channel : {"SfxVolume", "MusicVolume", "MasterVolume"}) {
            world.Write(std::string("assets/channels/") + channel + ".json",
                        R"({"type": "FloatEventChannelSO"})");
        }
        world.Write("templates/SoundEmitter.json", R"({"name": "SoundEmitter", "components": [
            {"type": "AudioSource", "fields": {"playOnAwake": false}}, {"type": "SoundEmitter"}]})");
        world.Write(
            "assets/Factory.json",
            R"({"type": "SoundEmitterFactorySO", "fields": {"objectTemplate": "asset:templates/SoundEmitter"}})");
        world.Write("assets/Pool.json",
                    R"({"type": "SoundEmitterPoolSO", "fields": {"_factory": "asset:Factory"}})");
        Clip("Blip", "\"note\": \"E6\", \"duration\": 0.5");
        Clip("Hum", "\"frequency\": 55, \"duration\": 2");
        Clip("Track", "\"note\": \"C4+E4+G4\", \"duration\": 20");
        Cue("Blip", false);
        Cue("Hum", true);
        Cue("Track", true);
        world.Write("scenes/Main.scene.json", R"({"objects": [{"name": "AudioManager", "components": [
            {"type": "AudioManager", "fields": {"_pool": "asset:Pool", "_SFXEventChannel": "asset:channels/Sfx",
             "_musicEventChannel": "asset:channels/Music", "_SFXVolumeEventChannel": "asset:channels/SfxVolume",
             "_musicVolumeEventChannel": "asset:channels/MusicVolume",
             "_masterVolumeEventChannel": "asset:channels/MasterVolume", "audioMixer": "asset:mixer/Mixer"}}]}]})");
        engine = &world.Start();
        if (!engine->Boot()) {
            return false;
        }
        engine::AssetDatabase& assets = engine->Assets();
        sfx = assets.Load<game::AudioCueEventChannelSO>("channels/Sfx");
        music = assets.Load<game::AudioCueEventChannelSO>("channels/Music");
        effectConfig = assets.Load<game::AudioConfigurationSO>("configs/Effect");
        musicConfig = assets.Load<game::AudioConfigurationSO>("configs/Music");
        pool = assets.Load<game::SoundEmitterPoolSO>("Pool");
        manager = engine->FindInScenes<game::AudioManager>();
        return sfx && music && effectConfig && musicConfig && pool && manager;
    }
    game::AudioCueSO* CueNamed(const char* name) {
        return engine->Assets().Load<game::AudioCueSO>(std::string("cues/") + name);
    }
    // 1 000 requests for the half-second effect, spread over a 100 m line.
    void Requests() {
        game::AudioCueSO* blip = CueNamed("Blip");
        for (int i = 0; i < kRequests; ++i) {
            sfx->RaisePlayEvent(blip, effectConfig, glm::vec3(static_cast<float>(i % 100), 0.0f, 0.0f));
        }
    }
    bool UseLoopback() {
        // No output device is opened; this only keeps OpenAL from probing for one.
        setenv("ALSOFT_DRIVERS", "null", 0);
        auto backend = engine::OpenAlBackend::OpenLoopback(engine->GetLog(),
                                                           engine::OpenAlBackend::Options{44100, false});
        if (!backend) {
            return false;
        }
        engine->FindExtension<engine::AudioSystem>()->UseBackend(std::move(backend));
        return true;
    }

  private:
    void Clip(const char* name, const std::string& tone) {
        world.Write(
            std::string("assets/clips/") + name + ".json",
            std::string(
                R"({"type": "AudioClip", "fields": {"sampleRate": 22050, "synth": {"layers": [{"wave": "Sine", )") +
                tone + "}]}}}");
    }
    void Cue(const char* name, bool looping) {
        world.Write(std::string("assets/cues/") + name + ".json",
                    std::string(R"({"type": "AudioCueSO", "fields": {"looping": )") +
                        (looping ? "true" : "false") +
                        R"(, "audioClipsGroup": {"audioClips": ["asset:clips/)" + name + R"("]}}})");
    }
};

// 1 000 effect requests raised in one frame and that frame run, once the pool holds 1 000 idle
// emitters; between iterations every effect ends and goes back. per_request is the cost of one
// request; raise_ms the raises themselves, frame_ms the frame that follows (the audio step voices
// them); cold_pool_ms the first such frame, while the pool still grows from 10 to 1 000.
void ThousandEffectRequestsInOneFrame(benchmark::State& state) {
    AudioWorld w;
    if (!w.Start()) {
        state.SkipWithError("the audio world did not start");
        return;
    }
    const auto coldStart = std::chrono::steady_clock::now();
    w.Requests();
    w.engine->RunFrame();
    const double coldMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - coldStart).count();
    w.engine->RunFrames(40);
    if (w.pool->Available.size() != static_cast<size_t>(kRequests)) {
        state.SkipWithError("the pool did not take every emitter back");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration raising{};
    Clock::duration frame{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        w.Requests();
        const Clock::time_point raised = Clock::now();
        w.engine->RunFrame();
        frame += Clock::now() - raised;
        raising += raised - start;
        state.PauseTiming();
        w.engine->RunFrames(40);
        state.ResumeTiming();
    }
    if (w.pool->Available.size() != static_cast<size_t>(kRequests) || w.manager->Vault().Count() != 0) {
        state.SkipWithError("emitters were lost");
        return;
    }
    state.counters["requests"] = kRequests;
    state.counters["per_request"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRequests,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const auto perIteration = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["raise_ms"] = perIteration(raising);
    state.counters["frame_ms"] = perIteration(frame);
    state.counters["cold_pool_ms"] = coldMs;
}
BENCHMARK(ThousandEffectRequestsInOneFrame)->Unit(benchmark::kMillisecond);

// Whole frames with the music track and a looping effect playing, after a burst of effects has gone
// back to the pool. Range 0: the null backend (headless); range 1: OpenAL Soft's loopback device.
void SteadyStateAudioAllocations(benchmark::State& state) {
    const uint64_t setupStart = qm::bench::AllocationCount();
    AudioWorld w;
    if (!w.Start() || (state.range(0) == 1 && !w.UseLoopback())) {
        state.SkipWithError("the audio world did not start");
        return;
    }
    w.music->RaisePlayEvent(w.CueNamed("Track"), w.musicConfig, glm::vec3(0.0f));
    w.sfx->RaisePlayEvent(w.CueNamed("Hum"), w.effectConfig, glm::vec3(5.0f, 0.0f, 0.0f));
    for (int i = 0; i < 8; ++i) {
        w.sfx->RaisePlayEvent(w.CueNamed("Blip"), w.effectConfig, glm::vec3(0.0f));
    }
    w.engine->RunFrames(120);
    const uint64_t setupAllocations = qm::bench::AllocationCount() - setupStart;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = qm::bench::AllocationCount();
        w.engine->RunFrames(kFrames);
        allocations = qm::bench::AllocationCount() - before;
    }
    const game::SoundEmitter* track = w.manager->MusicSoundEmitter();
    if (!track || !track->IsPlaying() ||
        w.engine->FindExtension<engine::AudioSystem>()->PlayingCount() != 2) {
        state.SkipWithError("the music and the loop did not keep playing");
        return;
    }
    state.counters["frames"] = kFrames;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["per_frame"] = static_cast<double>(allocations) / kFrames;
    state.counters["setup_allocations"] = static_cast<double>(setupAllocations);
}
BENCHMARK(SteadyStateAudioAllocations)
    ->ArgName("loopback")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The shipped music tracks streamed as the OpenAL backend streams them: the first stream of a track
// plans and measures it once (survey_ms), then every second of sound is rendered as it is read
// (per_audio_second_ms, the main thread's cost of the music), and a move to a point of the track (as
// a change of track does) renders at most a second (seek_ms). Range: 0 menu, 1 day, 2 night.
void ShippedMusicStreamed(benchmark::State& state) {
    static const char* const kTracks[] = {"MenuMusic", "DayMusic", "NightMusic"};
    BenchWorld world(QM_CONTENT_DIR);
    engine::Engine& e = world.Start();
    const auto* clip =
        e.Assets().Load<engine::AudioClip>(std::string("audio/clips/") + kTracks[state.range(0)]);
    if (!clip || !clip->IsStreamed()) {
        state.SkipWithError("the track is missing or not streamed");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const Clock::time_point surveyStart = Clock::now();
    std::unique_ptr<engine::PcmStream> stream = clip->OpenStream();
    const double surveyMs = ms(Clock::now() - surveyStart);
    const size_t second = static_cast<size_t>(clip->SampleRate());
    std::vector<int16_t> block(second * static_cast<size_t>(clip->Channels()));
    Clock::duration reading{};
    Clock::duration seeking{};
    int64_t seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (stream->Read(block.data(), second) < second) {
            stream->Seek(0);
        }
        reading += Clock::now() - start;
        ++seconds;
        const Clock::time_point seekStart = Clock::now();
        stream->Seek(stream->FrameCount() * 2 / 3 + static_cast<size_t>(seconds % 7) * 1234);
        seeking += Clock::now() - seekStart;
        stream->Seek(static_cast<size_t>(seconds) * second % stream->FrameCount());
    }
    state.counters["survey_ms"] = surveyMs;
    state.counters["per_audio_second_ms"] = ms(reading) / static_cast<double>(seconds);
    state.counters["seek_ms"] = ms(seeking) / static_cast<double>(seconds);
    state.counters["track_s"] = clip->Length();
}
BENCHMARK(ShippedMusicStreamed)->ArgName("track")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm::bench

BENCHMARK_MAIN();
