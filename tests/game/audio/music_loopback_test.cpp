#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "engine/audio/openal/open_al_backend.h"
#include "tests/game/audio/audio_fixture.h"

namespace qm::test {
namespace {

// The manager's music heard through OpenAL Soft's loopback device (no sound card needed): what a
// player hears while the tracks change.
class MusicLoopbackTest : public AudioManagerFixture {
  protected:
    void SetUp() override {
        // No output device is opened; this only keeps OpenAL from probing for one.
        setenv("ALSOFT_DRIVERS", "null", 0);
        AudioManagerFixture::SetUp();
        auto backend =
            engine::OpenAlBackend::OpenLoopback(Log(), engine::OpenAlBackend::Options{44100, true});
        ASSERT_NE(backend, nullptr);
        loopback = backend.get();
        system->UseBackend(std::move(backend));
    }
    // The left channel of what `frames` frames made.
    std::vector<float> Render(int frames) {
        loopback->TakeCaptured();
        Frames(frames);
        const std::vector<float> stereo = loopback->TakeCaptured();
        std::vector<float> left;
        for (size_t i = 0; i < stereo.size(); i += 2) {
            left.push_back(stereo[i]);
        }
        return left;
    }
    // Amplitude of the `hz` component of `signal`: one Goertzel bin over a Hann window, whose low
    // side lobes keep the other track (42 Hz away) out of the reading.
    static double Amplitude(const std::vector<float>& signal, double hz) {
        const double w = 2.0 * std::numbers::pi * hz / 44100.0;
        const double n = static_cast<double>(signal.size());
        double s1 = 0.0;
        double s2 = 0.0;
        double weights = 0.0;
        for (size_t i = 0; i < signal.size(); ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / n);
            weights += hann;
            const double s = hann * signal[i] + 2.0 * std::cos(w) * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
        return weights > 0.0 ? 2.0 * std::sqrt(std::max(0.0, power)) / weights : 0.0;
    }

    engine::OpenAlBackend* loopback = nullptr;
};

TEST_F(MusicLoopbackTest, AChangeOfTrackFallsSilentOnTheOldOneAndRisesOnTheNew) {
    constexpr double kOld = 220.0;  // TrackA
    constexpr double kNew = 262.0;  // TrackC
    Music("TrackA");
    Render(60);
    const std::vector<float> before = Render(30);
    const double full = Amplitude(before, kOld);
    RecordProperty("old_track_amplitude", std::to_string(full));
    ASSERT_GT(full, 0.05) << "the first track is heard";
    EXPECT_LT(Amplitude(before, kNew), full * 0.02);

    Music("TrackC");
    std::vector<double> oldLevel;
    std::vector<double> newLevel;
    for (int window = 0; window < 10; ++window) {
        const std::vector<float> heard = Render(15);
        oldLevel.push_back(Amplitude(heard, kOld));
        newLevel.push_back(Amplitude(heard, kNew));
    }
    for (size_t i = 1; i < oldLevel.size(); ++i) {
        EXPECT_LE(oldLevel[i], oldLevel[i - 1] + full * 0.02) << "the old track only falls, window " << i;
    }
    EXPECT_GT(oldLevel[0], full * 0.3) << "it fades rather than cuts";
    EXPECT_LT(oldLevel[9], full * 0.02) << "silent after two seconds";
    EXPECT_LT(newLevel[0], full * 0.6) << "the new track starts low";
    EXPECT_GT(newLevel[4], full * 0.9) << "and is at full level after one second";
    EXPECT_GT(newLevel[9], full * 0.9);
    EXPECT_LT(Amplitude(Render(30), kOld), full * 0.01);
}

}  // namespace
}  // namespace qm::test
