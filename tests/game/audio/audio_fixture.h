/*
 * Writes a small audio project as JSON, boots the engine on it and gives tests the loaded assets,
 * the manager and a view of its emitter pool. WriteAudioContent lays out the files; Boot calls it,
 * starts the engine and fills the pointer members. Helpers such as Idle, Busy and Playing read
 * through those pointers, so they need a successful Boot first. The second fixture boots in SetUp
 * and adds shorthands that raise play requests on the effects and music channels.
 */
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "game/audio/audio_configuration_so.h"
#include "game/audio/audio_cue_event_channel_so.h"
#include "game/audio/audio_cue_so.h"
#include "game/audio/audio_manager.h"
#include "game/audio/pool/sound_emitter_pool_so.h"
#include "game/audio/sound_emitter.h"
#include "game/core/float_event_channel_so.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// Audio content for the game's audio code: a mixer (Master → Music, Effects), a music and an effects
// configuration, the two request channels and three volume channels, an emitter pool with its factory
// and template, and cues over sine clips of known lengths (synthesized at 8 kHz, never rendered by the
// headless backend):
//   Pair      two 2-second clips, Sequential, not looping
//   Blip      one 2-second clip            Loop      one 4-second clip, looping
//   TrackA    a 50-second clip             TrackB    a 45-second clip
//   TrackC    a 20-second clip             Empty     no clips (looping, as music is)
// Scene "Level" is an empty second scene. Scene "Main" holds the AudioManager (playing through `managerPool`,
// with `managerFields` added to its fields) unless `withManager` is false. "audio/LonelyPool" is a pool
// without a factory.
class AudioContentFixture : public EngineFixture {
  protected:
    // `managerFields` is pasted directly after the manager's last field, so a non-empty value has
    // to begin with a comma, as in `, "_initialSize": 3`.
    void WriteAudioContent(bool withManager = true, const std::string& managerFields = "") {
        WriteBuildList({"Main", "Level"});
        WriteContent("scenes/Level.scene.json", R"({"objects": [{"name": "Ground"}]})");
        WriteGroup("Master", "");
        WriteGroup("Music", "Master");
        WriteGroup("Effects", "Master");
        // Tests pass these exposed names to the mixer. The effects one is spelled SFXVolume, while
        // the channel asset that changes it is SfxVolume.
        WriteContent("assets/audio/mixer/GameMixer.json", R"({"type": "AudioMixer", "fields": {
            "groups": ["asset:audio/mixer/Master", "asset:audio/mixer/Music", "asset:audio/mixer/Effects"],
            "exposedParameters": [{"name": "MasterVolume", "group": "asset:audio/mixer/Master"},
                                  {"name": "MusicVolume", "group": "asset:audio/mixer/Music"},
                                  {"name": "SFXVolume", "group": "asset:audio/mixer/Effects"}]}})");
        // The fade tests expect a track to rise to this volume of 0.8 and stay there.
        WriteContent("assets/audio/configs/Music.json", R"({"type": "AudioConfigurationSO", "fields": {
            "OutputAudioMixerGroup": "asset:audio/mixer/Music", "Volume": 0.8, "SpatialBlend": 0}})");
        WriteContent("assets/audio/configs/Sfx.json", R"({"type": "AudioConfigurationSO", "fields": {
            "OutputAudioMixerGroup": "asset:audio/mixer/Effects"}})");
        for (const char* name : {"Sfx", "Music"}) {
            WriteContent(fmt::format("assets/channels/Audio{}.json", name),
                         R"({"type": "AudioCueEventChannelSO"})");
        }
        for (const char* name : {"MasterVolume", "MusicVolume", "SfxVolume"}) {
            WriteContent(fmt::format("assets/channels/{}.json", name), R"({"type": "FloatEventChannelSO"})");
        }
        // Both components sit on one object, which is what lets SourceOf get from an emitter to
        // its audio source.
        WriteContent("templates/SoundEmitter.json", R"({"name": "SoundEmitter", "components": [
            {"type": "AudioSource", "fields": {"playOnAwake": true}}, {"type": "SoundEmitter"}]})");
        // References form a chain: the manager names the pool, the pool this factory, and the
        // factory the template. A pool without the middle link cannot make emitters.
        WriteContent(
            "assets/audio/EmitterFactory.json",
            R"({"type": "SoundEmitterFactorySO", "fields": {"objectTemplate": "asset:templates/SoundEmitter"}})");
        WriteContent(
            "assets/audio/EmitterPool.json",
            R"({"type": "SoundEmitterPoolSO", "fields": {"_factory": "asset:audio/EmitterFactory"}})");
        WriteContent("assets/audio/LonelyPool.json", R"({"type": "SoundEmitterPoolSO"})");
        // Lengths are in seconds. At the 60 frames a second that RunSeconds assumes, a 2-second
        // clip lasts 120 frames, and several tests check the exact frame on which it ends.
        WriteClip("Two", 2.0, 440);
        WriteClip("TwoHigh", 2.0, 660);
        WriteClip("Four", 4.0, 330);
        WriteClip("Fifty", 50.0, 220);
        WriteClip("FortyFive", 45.0, 247);
        WriteClip("Twenty", 20.0, 262);
        WriteCue("Pair", false, "Sequential", {"Two", "TwoHigh"});
        WriteCue("Blip", false, "Sequential", {"Two"});
        WriteCue("Loop", true, "Sequential", {"Four"});
        // Tracks loop, so reaching the end of the clip does not end the music.
        WriteCue("TrackA", true, "Sequential", {"Fifty"});
        WriteCue("TrackB", true, "Sequential", {"FortyFive"});
        WriteCue("TrackC", true, "Sequential", {"Twenty"});
        WriteCue("Empty", true, "Sequential", {});
        // Doubled braces are fmt's escape for literal ones; the two plain `{}` take the pool path
        // and the extra fields. Without a manager the node is empty and the scene's object list
        // becomes `[]`.
        const std::string managerNode =
            withManager ? fmt::format(R"({{"id": 1, "name": "AudioManager", "components": [
            {{"type": "AudioManager", "fields": {{
                "_pool": "asset:{}", "_SFXEventChannel": "asset:channels/AudioSfx",
                "_musicEventChannel": "asset:channels/AudioMusic",
                "_SFXVolumeEventChannel": "asset:channels/SfxVolume",
                "_musicVolumeEventChannel": "asset:channels/MusicVolume",
                "_masterVolumeEventChannel": "asset:channels/MasterVolume",
                "audioMixer": "asset:audio/mixer/GameMixer"{}}}}}]}})",
                                      managerPool, managerFields)
                        : std::string();
        WriteContent("scenes/Main.scene.json", R"({"objects": [)" + managerNode + "]}");
    }

    // Writes the content and boots scene "Main".
    void Boot(bool withManager = true, const std::string& managerFields = "") {
        WriteAudioContent(withManager, managerFields);
        // A fatal assertion returns from Boot alone, not from its caller, so after a failed boot
        // the pointers below are still null.
        ASSERT_TRUE(E().Boot());
        sfx = Asset<game::AudioCueEventChannelSO>("channels/AudioSfx");
        music = Asset<game::AudioCueEventChannelSO>("channels/AudioMusic");
        pool = Asset<game::SoundEmitterPoolSO>(managerPool);
        sfxConfig = Asset<game::AudioConfigurationSO>("audio/configs/Sfx");
        musicConfig = Asset<game::AudioConfigurationSO>("audio/configs/Music");
        mixer = Asset<engine::AudioMixer>("audio/mixer/GameMixer");
        system = E().FindExtension<engine::AudioSystem>();
        manager = E().FindInScenes<game::AudioManager>(true);
    }

    // A failed load is recorded together with its path, but the test goes on and the null pointer
    // is returned.
    template <class T>
    T* Asset(const std::string& path) {
        T* asset = E().Assets().Load<T>(path);
        EXPECT_NE(asset, nullptr) << path;
        return asset;
    }
    // Tests compare the result by pointer with what the manager or an emitter holds, which relies
    // on repeated loads of one path giving the same object. The same goes for ClipNamed.
    game::AudioCueSO* Cue(const std::string& name) { return Asset<game::AudioCueSO>("audio/cues/" + name); }
    engine::AudioClip* ClipNamed(const std::string& name) {
        return Asset<engine::AudioClip>("audio/clips/" + name);
    }

    // Idle emitters of the pool.
    size_t Idle() const { return pool->Available.size(); }
    // Every emitter made so far (idle or in use), in the order they hang under the pool's root.
    std::vector<game::SoundEmitter*> AllEmitters() const {
        std::vector<game::SoundEmitter*> out;
        // A pool without a root gives an empty list.
        if (const engine::SceneObject* root = pool->ExistingRoot()) {
            for (size_t i = 0; i < root->ChildCount(); ++i) {
                // Each child of the root is expected to carry a SoundEmitter; Busy dereferences
                // what is stored here.
                out.push_back(root->Child(i)->Find<game::SoundEmitter>());
            }
        }
        return out;
    }
    // Emitters in use (active), in root order.
    std::vector<game::SoundEmitter*> Busy() const {
        std::vector<game::SoundEmitter*> out;
        for (game::SoundEmitter* e : AllEmitters()) {
            // The object's active flag decides, not whether anything is heard, so an active
            // emitter without a clip still counts as busy.
            if (e->Owner().ActiveFlag()) {
                out.push_back(e);
            }
        }
        return out;
    }
    int Playing() const { return system->PlayingCount(); }
    // Turns seconds into whole frames at 60 a second, so 2.5 becomes 150. Rounding keeps a product
    // that lands just under a whole number from losing a frame.
    void RunSeconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0))); }

    // The pool the manager plays through (Boot reads it).
    std::string managerPool = "audio/EmitterPool";
    // Boot fills these pointers. The fixture does not delete what they point to.
    game::AudioCueEventChannelSO* sfx = nullptr;
    game::AudioCueEventChannelSO* music = nullptr;
    game::SoundEmitterPoolSO* pool = nullptr;
    game::AudioConfigurationSO* sfxConfig = nullptr;
    game::AudioConfigurationSO* musicConfig = nullptr;
    engine::AudioMixer* mixer = nullptr;
    engine::AudioSystem* system = nullptr;
    game::AudioManager* manager = nullptr;

  private:
    void WriteGroup(const std::string& name, const std::string& parent) {
        // An empty parent leaves the field out altogether, so Master is written with `"fields":
        // {}` and becomes the root of the groups.
        const std::string parentField =
            parent.empty() ? "" : R"("parent": "asset:audio/mixer/)" + parent + R"(")";
        WriteContent("assets/audio/mixer/" + name + ".json",
                     R"({"type": "AudioMixerGroup", "fields": {)" + parentField + "}}");
    }
    void WriteClip(const std::string& name, double seconds, int hz) {
        WriteContent(
            "assets/audio/clips/" + name + ".json",
            fmt::format(R"({{"type": "AudioClip", "fields": {{"sampleRate": 8000, "synth": {{"layers": [
                         {{"wave": "Sine", "frequency": {}, "duration": {}}}]}}}}}})",
                        hz, seconds));
    }
    void WriteCue(const std::string& name, bool looping, const std::string& mode,
                  const std::vector<std::string>& clips) {
        // Builds the inside of a JSON array. Only items after the first get a leading comma, so
        // Pair yields `"asset:audio/clips/Two", "asset:audio/clips/TwoHigh"` and a cue without
        // clips yields `[]`.
        std::string list;
        for (const std::string& c : clips) {
            list += (list.empty() ? "\"asset:audio/clips/" : ", \"asset:audio/clips/") + c + "\"";
        }
        WriteContent("assets/audio/cues/" + name + ".json",
                     fmt::format(R"({{"type": "AudioCueSO", "fields": {{"looping": {}, "audioClipsGroup": {{
                         "sequenceMode": "{}", "audioClips": [{}]}}}}}})",
                                 looping ? "true" : "false", mode, list));
    }
};

// The content above, booted with the AudioManager in scene "Main".
class AudioManagerFixture : public AudioContentFixture {
  protected:
    void SetUp() override {
        AudioContentFixture::SetUp();
        Boot();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with a null manager.
        ASSERT_NE(manager, nullptr);
    }
    // The position differs from the zero vector that music uses, which lets a test see that it
    // really reaches the emitters.
    game::AudioCueKey Effect(const std::string& cue) {
        return sfx->RaisePlayEvent(Cue(cue), sfxConfig, {1, 0, 0});
    }
    // Returns the music channel's answer, which is the invalid key even when the track starts.
    game::AudioCueKey Music(const std::string& cue) {
        return music->RaisePlayEvent(Cue(cue), musicConfig, {});
    }
    engine::AudioSource& SourceOf(game::SoundEmitter* e) { return *e->Owner().Find<engine::AudioSource>(); }
    // No member is on the pool's stack twice.
    bool StackIsUnique() const {
        // Compares each entry with those before it, so every pair is looked at once; an empty
        // stack or one with a single entry passes.
        for (size_t i = 0; i < pool->Available.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (pool->Available[i] == pool->Available[j]) {
                    return false;
                }
            }
        }
        return true;
    }
};

}  // namespace qm::test
