#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// A headless engine with an empty active scene, and clips made in code.
class AudioSceneTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(BootEmptyScene());
        scene = E().Scenes().ActiveScene();
        ASSERT_NE(scene, nullptr);
        system = E().FindExtension<engine::AudioSystem>();
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override {
        _engine.reset();
        clips.clear();
    }

    engine::AudioClip& Clip(double seconds, float frequency = 440.0f) {
        clips.push_back(SineClip(seconds, frequency));
        return *clips.back();
    }
    // A source on a new object, not playing on awake.
    engine::AudioSource& Source(engine::AudioClip* clip, const std::string& name = "Speaker") {
        engine::SceneObject& object = scene->CreateObject(name);
        auto& source = object.Attach<engine::AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetClip(clip);
        return source;
    }
    // Runs frames until the source stops; the frame count at which it did, or 0 if it still plays.
    int FrameItStops(const engine::AudioSource& source, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (!source.IsPlaying()) {
                return static_cast<int>(E().GetTime().FrameCount());
            }
        }
        return 0;
    }

    engine::Scene* scene = nullptr;
    engine::AudioSystem* system = nullptr;
    std::vector<std::unique_ptr<engine::AudioClip>> clips;
};

}  // namespace qm::test
