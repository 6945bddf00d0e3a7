/*
 * Maps a level number onto one of three fixed sets of renderer settings. The ranges are open at
 * both ends, so any integer gets a usable result.
 */
#include "engine/render/render_quality.h"

namespace qm::engine {

RenderQuality QualityForLevel(int level) {
    // Fields that a branch leaves out keep their defaults: `smallPropRadius` does so at every
    // level, and `shadowDistance` in the lowest set, where a map size of 0 turns shadows off.
    RenderQuality q;
    if (level <= 3) {
        q.renderScale = 0.75f;
        q.msaaSamples = 1;
        q.anisotropy = 1;
        q.shadowMapSize = 0;
        q.particleFraction = 0.35f;
        q.particleBudget = 1500;
        q.lightsPerDraw = 4;
        q.minPixelRadius = 1.5f;
        q.drawDistance = 90.0f;
    } else if (level == 4) {
        q.renderScale = 1.0f;
        q.msaaSamples = 2;
        q.anisotropy = 4;
        q.shadowMapSize = 1024;
        q.shadowDistance = 35.0f;
        q.particleFraction = 0.6f;
        q.particleBudget = 4000;
        q.lightsPerDraw = 6;
        q.minPixelRadius = 1.0f;
        q.drawDistance = 160.0f;
    } else {
        q.renderScale = 1.0f;
        q.msaaSamples = 4;
        q.anisotropy = 8;
        q.shadowMapSize = 2048;
        q.shadowDistance = 50.0f;
        q.particleFraction = 1.0f;
        q.particleBudget = 10000;
        q.lightsPerDraw = 8;
        q.minPixelRadius = 0.5f;
        q.drawDistance = 400.0f;
    }
    return q;
}

}  // namespace qm::engine
