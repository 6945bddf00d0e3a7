/*
 * Runs one particle emitter in an otherwise empty scene and checks its live count and particle
 * positions after a number of frames. The tests cover the budget of each quality level, an emitter
 * that moves, the drain after Stop and a time scale of zero.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

class ParticleSystemTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(BootEmptyScene());
        engine::SceneObject& o = E().Scenes().ActiveScene()->CreateObject("Rain");
        rain = &o.Attach<engine::ParticleSystem>();
        rain->area = glm::vec3(20.0f, 10.0f, 20.0f);
        // This cap and the rate below must be high enough for the live count to reach Budget() at
        // each tested level.
        rain->maxParticles = 20000;
        rain->emissionRate = 5000.0f;
    }

    bool AllInsideTheBox() const {
        // Positions are compared without the emitter's own, so they count as relative to it:
        // within 10, 5 and 10 of the centre, plus a little slack.
        const glm::vec3 half = rain->area * 0.5f + glm::vec3(1e-3f);
        for (const glm::vec4& p : rain->Particles()) {
            if (std::abs(p.x) > half.x || std::abs(p.y) > half.y || std::abs(p.z) > half.z) {
                return false;
            }
        }
        return true;
    }

    engine::ParticleSystem* rain = nullptr;
};

TEST_F(ParticleSystemTest, EachQualityLevelKeepsItsBudget) {
    int previous = 0;
    for (int level : {3, 4, 5}) {
        E().App().SetQualityLevel(level);
        Frames(120);
        EXPECT_EQ(static_cast<int>(rain->AliveCount()), rain->Budget()) << "level " << level;
        EXPECT_GT(rain->Budget(), previous) << "level " << level;
        previous = rain->Budget();
    }
}

TEST_F(ParticleSystemTest, DropsStayAroundAMovingEmitter) {
    Frames(30);
    ASSERT_GT(rain->AliveCount(), 0u);
    for (int i = 0; i < 60; ++i) {
        // The emitter ends at x = 41.3, over twice the box's width from its start, so drops left
        // behind would fall outside.
        rain->GetTransform().SetLocalPosition(
            {static_cast<float>(i) * 0.7f, 0.0f, static_cast<float>(i) * -0.4f});
        Frames(1);
        ASSERT_TRUE(AllInsideTheBox()) << "frame " << i;
    }
}

TEST_F(ParticleSystemTest, StoppingLetsTheFallingDropsFinish) {
    Frames(60);
    ASSERT_GT(rain->AliveCount(), 0u);
    rain->Stop();
    // The box is 10 m tall and drops fall 12 m/s: within a second every drop has left it.
    Frames(30);
    // Stop must not clear the drops already in the air.
    EXPECT_GT(rain->AliveCount(), 0u);
    Frames(40);
    EXPECT_EQ(rain->AliveCount(), 0u);
}

TEST_F(ParticleSystemTest, PausedGameTimeFreezesTheDrops) {
    Frames(30);
    // A copy, so later frames cannot alter what is compared.
    const std::vector<glm::vec4> before = rain->Particles();
    E().GetTime().SetTimeScale(0.0f);
    Frames(10);
    EXPECT_EQ(rain->Particles(), before);
}

}  // namespace
}  // namespace qm::test
