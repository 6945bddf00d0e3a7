/*
 * Checks how a car's engine state drives its looping audio source: playing or stopped with the
 * engine, pitch from the revs, volume from the throttle. Set-up hangs a source and the engine
 * sound on a settled player car; the tests then change the car, run a frame and read the source.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "packages/vehicle/vehicle_engine_sound.h"
#include "tests/packages/vehicle/vehicle_fixture.h"

namespace qm::test {
namespace {

class VehicleEngineSoundTest : public VehicleFixture {
  protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        engine::PcmData hum;
        // The samples can be constant, as the tests read the source's settings and not its output.
        hum.samples.assign(4410, 1000);
        clip.SetPcm(std::move(hum));
        car = &PlayerCar();
        source = &car->Owner().Attach<engine::AudioSource>();
        // With this off, playback seen in the tests comes from the engine sound.
        source->SetPlayOnAwake(false);
        source->SetClip(&clip);
        auto& sound = car->Owner().Attach<vehicle::VehicleEngineSound>();
        sound.mixerGroup.Reset(&vehicles);
        engineSound = &sound;
        Frames(2);
    }

    // The source and the engine sound get the addresses of the clip and the group, so both must
    // live as long as the car uses them.
    engine::AudioClip clip;
    engine::AudioMixerGroup vehicles;
    vehicle::Vehicle* car = nullptr;
    engine::AudioSource* source = nullptr;
    vehicle::VehicleEngineSound* engineSound = nullptr;
};

TEST_F(VehicleEngineSoundTest, LoopsThroughTheVehiclesGroupWhileTheEngineRuns) {
    EXPECT_EQ(source->OutputAudioMixerGroup(), &vehicles);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->Loop());
    EXPECT_NEAR(source->Pitch(), engineSound->idlePitch, 0.01f);
    EXPECT_NEAR(source->Volume(), engineSound->idleVolume, 0.01f);

    car->SetEngineOn(false);
    Frames(1);
    EXPECT_FALSE(source->IsPlaying());
    car->SetEngineOn(true);
    Frames(1);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(VehicleEngineSoundTest, PitchFollowsTheRevsAndVolumeTheThrottle) {
    DriveUntil(
        *car, {1, 0, 0, 0}, [&] { return car->Gear() == 1 && car->EngineRpm() > 5000.0f; }, 10.0);
    Frames(1);
    // Place of the revs between idle (0) and maximum (1). Pitch follows it linearly: at 0.5 it is
    // midway between idlePitch and maxPitch.
    const float revs = (car->EngineRpm() - car->engine.idleRpm) / (car->engine.maxRpm - car->engine.idleRpm);
    EXPECT_NEAR(source->Pitch(),
                engineSound->idlePitch + (engineSound->maxPitch - engineSound->idlePitch) * revs, 0.05f);
    EXPECT_GT(source->Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(source->Volume(), engineSound->fullVolume);
    // The change up drops the revs, and the note with them.
    const float before = source->Pitch();
    // The throttle stays full, so the drop in pitch comes from the gear change alone.
    DriveUntil(
        *car, {1, 0, 0, 0}, [&] { return car->Gear() == 2; }, 5.0);
    Frames(1);
    EXPECT_LT(source->Pitch(), before - 0.3f);
}

}  // namespace
}  // namespace qm::test
