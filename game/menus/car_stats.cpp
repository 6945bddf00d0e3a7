#include "game/menus/car_stats.h"

#include <algorithm>

namespace qm::game {

namespace {

// A share of the way from `low` to `high`, kept inside the bar but never quite empty.
float Share(float value, float low, float high) {
    return std::clamp((value - low) / (high - low), 0.05f, 1.0f);
}

}  // namespace

std::array<float, 4> CarStats::BarShares() const {
    return {Share(-zeroToHundredSeconds, -20.0f, -4.0f), Share(topSpeedKmh, 100.0f, 260.0f),
            Share(corneringGrip, 0.5f, 1.3f), Share(peakPowerKw, 20.0f, 260.0f)};
}

}  // namespace qm::game
