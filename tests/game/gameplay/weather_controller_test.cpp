/*
 * Checks which weather effect object is switched on, first from the selected mode when the
 * controller starts and then after direct requests. The fixture builds a fresh rain and snow pair,
 * both off, hands them to a new controller and runs one frame so that it can act on the selection.
 */
#include <gtest/gtest.h>

#include "game/gameplay/weather_controller.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace qm::test {
namespace {

using game::WeatherModes;

class WeatherTest : public GameplayFixture {
  protected:
    game::WeatherController& Start(WeatherModes weather) {
        // The mode must be set before the frame below, in which the controller picks its effect.
        data->SelectedWeatherMode = weather;
        rain = &Make("Rain", nullptr, false);
        snow = &Make("Snow", nullptr, false);
        auto& w = Make("Weather").Attach<game::WeatherController>();
        w.dataController.Reset(data);
        w.rainVfx.Reset(rain);
        w.snowVfx.Reset(snow);
        Frames(1);
        return w;
    }
    engine::SceneObject* rain = nullptr;
    engine::SceneObject* snow = nullptr;
};

TEST_F(WeatherTest, StartTable) {
    struct Case {
        WeatherModes weather;
        bool rain, snow;
    };
    for (const Case& c : {Case{WeatherModes::Rain, true, false}, Case{WeatherModes::Snow, false, true},
                          Case{WeatherModes::Day, false, false}, Case{WeatherModes::Night, false, false}}) {
        // Each case replaces the fixture's pointers, so the checks look at this case's pair only.
        Start(c.weather);
        EXPECT_EQ(rain->ActiveFlag(), c.rain) << static_cast<int>(c.weather);
        EXPECT_EQ(snow->ActiveFlag(), c.snow) << static_cast<int>(c.weather);
    }
}

TEST_F(WeatherTest, RequestsSwitchBetweenEffectsWithoutChangingTheSelection) {
    game::WeatherController& w = Start(WeatherModes::Snow);
    w.StartRainVfx();
    EXPECT_TRUE(rain->ActiveFlag());
    EXPECT_FALSE(snow->ActiveFlag());
    w.StartSnowVfx();
    // Asking again for the effect already running must leave it on, not toggle it.
    w.StartSnowVfx();
    EXPECT_TRUE(snow->ActiveFlag());
    EXPECT_FALSE(rain->ActiveFlag());
    EXPECT_EQ(data->SelectedWeatherMode, WeatherModes::Snow);
}

}  // namespace
}  // namespace qm::test
