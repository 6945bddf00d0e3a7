#pragma once

#include <cstdint>
#include <string>

#include "engine/reflect/value_types.h"

namespace qm::ads {

// What a load asks for. Always empty here: no keywords, extras or targeting; a fresh one per load.
struct AdQuery {};

// Why a load or a show did not happen.
struct AdFault {
    enum class Code { NoFill, ForcedFailure, InvalidUnit, NotReady, AnotherAdShowing, NoStage };
    Code code = Code::NoFill;
    std::string message;

    // "no-fill: <message>" and the like, for logs.
    std::string Text() const;
};

// Where a served advertisement came from: the house creative, the unit and the request.
struct AdDetails {
    std::string creative;
    std::string unit;
    uint64_t request = 0;
    double latencySeconds = 0.0;

    std::string Text() const;
};

// What one impression earned: micros of the currency (1 000 000 micros = 1 unit).
struct AdRevenue {
    int64_t micros = 0;
    std::string currency;
};

// The reward of a rewarded advertisement watched to its end.
struct AdPrize {
    double amount = 0.0;
    std::string kind;
};

// The answer to starting the network.
struct StartupReport {
    bool ready = true;
    std::string summary;
};

// Whether the player is in the game (Foreground) or has left it (Background).
enum class AppPhase { Background, Foreground };
inline const char* AppPhaseName(AppPhase phase) {
    return phase == AppPhase::Foreground ? "Foreground" : "Background";
}

// Where a banner sits on the screen.
enum class ScreenAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Centre };
inline engine::EnumNames ReflectEnum(ScreenAnchor) {
    return {{"Top", 0},        {"Bottom", 1},      {"TopLeft", 2}, {"TopRight", 3},
            {"BottomLeft", 4}, {"BottomRight", 5}, {"Centre", 6}};
}

// A banner's size in density-independent units (a unit is a pixel on a 720-pixel-tall screen).
struct BannerSize {
    int width = 320;
    int height = 50;

    static constexpr BannerSize Standard() { return {320, 50}; }
    static constexpr BannerSize Rectangle() { return {300, 250}; }
    bool operator==(const BannerSize&) const = default;
};

}  // namespace qm::ads
