/*
 * Compares the settings for levels 3, 4 and 5 mostly by their order, so the values can be retuned
 * without changing the test while that order holds.
 */
#include <gtest/gtest.h>

#include "engine/render/render_quality.h"

namespace qm::test {
namespace {

TEST(RenderQualityTest, HigherLevelsCostMoreAndShadowsStartAtFour) {
    const engine::RenderQuality low = engine::QualityForLevel(3);
    const engine::RenderQuality mid = engine::QualityForLevel(4);
    const engine::RenderQuality high = engine::QualityForLevel(5);
    EXPECT_EQ(low.shadowMapSize, 0);
    EXPECT_GT(mid.shadowMapSize, 0);
    // Levels 4 and 5 may share a shadow map size, whereas their sample counts and particle budgets
    // must differ.
    EXPECT_GE(high.shadowMapSize, mid.shadowMapSize);
    EXPECT_LT(low.renderScale, mid.renderScale);
    EXPECT_LE(low.msaaSamples, mid.msaaSamples);
    EXPECT_LT(mid.msaaSamples, high.msaaSamples);
    EXPECT_LT(low.particleBudget, mid.particleBudget);
    EXPECT_LT(mid.particleBudget, high.particleBudget);
    EXPECT_LT(low.particleFraction, high.particleFraction);
    // Outside the game's range the nearest level applies.
    EXPECT_EQ(engine::QualityForLevel(0).shadowMapSize, low.shadowMapSize);
    EXPECT_EQ(engine::QualityForLevel(9).msaaSamples, high.msaaSamples);
}

}  // namespace
}  // namespace qm::test
