/*
 * Loads two menu window templates from the game's content, spawns them into the running scene and
 * checks their wiring: the buttons, toggles and pages each panel component refers to, their
 * sibling order and their named children. Each test then works its window through button clicks,
 * claiming a reward in one and switching tabs in the other. The engine is booted and has run one
 * frame before a test spawns anything.
 */
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/object_template.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/daily_rewards.h"
#include "game/ads/daily_rewards_panel.h"
#include "game/services/settings_panel.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

// The windows as shipped, copied into a running scene the way a menu carries them.
class ShippedWindowsTest : public EngineFixture {
  protected:
    // Chosen in the constructor, so the content is settled before SetUp boots the engine.
    ShippedWindowsTest() { UseGameContent(); }

    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(E().Boot());
        Frames(1);
    }

    // Gives null when the template does not load, so a caller asserts on the result before it
    // looks inside the window.
    engine::SceneObject* Spawn(const char* path) {
        const auto* templ = E().Assets().Load<engine::ObjectTemplate>(path);
        return templ ? E().Spawn(*templ) : nullptr;
    }
};

TEST_F(ShippedWindowsTest, TheDailyRewardsWindowHasItsFourteenRewardsInOrder) {
    auto& rewards = E().Scenes().ActiveScene()->CreateObject("DailyRewards").Attach<game::DailyRewards>();
    engine::SceneObject* window = Spawn("templates/menus/DailyRewardsPanel");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Name(), "DailyRewardsPanel");
    auto* panel = window->Find<game::DailyRewardsPanel>();
    ASSERT_NE(panel, nullptr);
    // The rewards object is made by this test, outside the window, so the panel's reference to it
    // is set by hand, before the first frame that runs with the window in the scene.
    panel->_dailyRewards.Reset(&rewards);
    ASSERT_EQ(panel->_rewardButtons.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        const engine::SceneObject& button = panel->_rewardButtons[static_cast<size_t>(i)]->Owner();
        // Names count from 1 and places from 0: i = 0 is RewardButton1 at place 0, i = 13 is
        // RewardButton14 at place 13.
        EXPECT_EQ(button.Name(), fmt::format("RewardButton{}", i + 1));
        EXPECT_EQ(button.IndexInParent(), i) << "the day is the button's place among its siblings";
    }
    EXPECT_NE(window->Find("BackButton"), nullptr);
    ASSERT_NE(window->Find("ClaimButton"), nullptr);
    EXPECT_EQ(panel->_txtTimeDue->Owner().Name(), "Countdown");

    ASSERT_TRUE(FramesUntil([&] { return rewards.availableReward == 1; }, 120));
    // One more frame, so that the panel has run with the reward available before its claim button
    // is clicked.
    Frames(1);
    ASSERT_TRUE(window->Find("ClaimButton")->Find<engine::Button>()->Click());
    EXPECT_EQ(E().Prefs().GetInt(game::DailyRewards::kLastReward), 1);
    EXPECT_EQ(window->Find("Rewards/RewardButton1/Status")->Find<engine::Text>()->text, "Claimed");
    EXPECT_EQ(window->Find("Coins/Amount")->Find<engine::Text>()->text, "100");
    EXPECT_EQ(Log().Count("", engine::LogLevel::Error), 0u);
}

TEST_F(ShippedWindowsTest, TheSettingsWindowStartsOnItsControlsPage) {
    engine::SceneObject* window = Spawn("templates/menus/SettingsPanel");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Name(), "SettingsPanel");
    Frames(1);
    auto* panel = window->Find<game::SettingsPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->_values.size(), 3u);
    ASSERT_EQ(panel->_optionButtons.size(), 3u);
    ASSERT_EQ(panel->_qualityToggles.size(), 3u);
    ASSERT_EQ(panel->_mobileControllerBtns.size(), 2u);
    EXPECT_NE(window->Find("BackButton"), nullptr);
    EXPECT_TRUE(panel->_values[0]->ActiveFlag());
    EXPECT_FALSE(panel->_values[1]->ActiveFlag());
    EXPECT_FALSE(panel->_values[2]->ActiveFlag());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(panel->_optionButtons[i]->Owner().IndexInParent(), static_cast<int>(i));
    }
    // Every tab reaches its page.
    for (int i : {2, 1, 0}) {
        // Page 0 shows at the start, so going 2, 1, 0 makes each click change the page. A first
        // click on tab 0 would pass even if it did nothing.
        panel->_optionButtons[static_cast<size_t>(i)]->Click();
        for (int page = 0; page < 3; ++page) {
            EXPECT_EQ(panel->_values[static_cast<size_t>(page)]->ActiveFlag(), page == i) << i;
        }
    }
    EXPECT_EQ(Log().Count("", engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace qm::test
