/*
 * Switches the authored rain and snow objects on and off, once from the selected weather and later
 * on request.
 */
#include "game/gameplay/weather_controller.h"

namespace qm::game {

void WeatherController::WhenStarted() {
    switch (dataController->SelectedWeatherMode) {
        case WeatherModes::Rain:
            rainVfx->SetActive(true);
            break;
        case WeatherModes::Snow:
            snowVfx->SetActive(true);
            break;
        case WeatherModes::Day:
        case WeatherModes::Night:
            break;
    }
}

void WeatherController::StartRainVfx() {
    // Snow goes off before rain comes on, so the two requests do not stack their effects.
    snowVfx->SetActive(false);
    rainVfx->SetActive(true);
}

void WeatherController::StartSnowVfx() {
    rainVfx->SetActive(false);
    snowVfx->SetActive(true);
}

}  // namespace qm::game
