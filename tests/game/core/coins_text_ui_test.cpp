/*
 * Checks that a coin label shows the total held by CoinsManager as plain digits, both when it
 * becomes enabled and while it stays so. The fixture installs the game services and one canvas,
 * the tests change the total through static calls, and the label's text is then read back
 * directly. Labels start inactive, so the test decides when one begins to listen.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/boot/game_services.h"
#include "game/core/coins_manager.h"
#include "game/core/coins_text_ui.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

class CoinsTextUITest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        game::GameServices::Install(E());
        canvas = &MakeCanvas();
    }

    // A label, hidden until `Show`.
    game::CoinsTextUI& MakeLabel(const std::string& name) {
        engine::SceneObject& label = MakeRect(*canvas, name).Owner();
        // Deactivated before the component is attached, so that it cannot become enabled while
        // _coinsText is still unset.
        label.SetActive(false);
        auto& coins = label.Attach<game::CoinsTextUI>();
        coins._coinsText.Reset(&label.Attach<engine::Text>());
        return coins;
    }
    static const std::string& Shown(const game::CoinsTextUI& label) { return label._coinsText->text; }

    engine::SceneObject* canvas = nullptr;
};

TEST_F(CoinsTextUITest, ALabelEnabledLateShowsTheStoredTotalAtOnce) {
    game::CoinsManager::SetTotalCoins(150);
    game::CoinsTextUI& label = MakeLabel("Coins");
    label.Owner().SetActive(true);
    EXPECT_EQ(Shown(label), "150");

    game::CoinsManager::SetTotalCoins(1234567);
    EXPECT_EQ(Shown(label), "1234567") << "digits only, no grouping";
}

TEST_F(CoinsTextUITest, EveryEnabledLabelFollowsTheTotal) {
    game::CoinsTextUI& menu = MakeLabel("MenuCoins");
    game::CoinsTextUI& shop = MakeLabel("ShopCoins");
    menu.Owner().SetActive(true);
    shop.Owner().SetActive(true);
    EXPECT_EQ(Shown(menu), "0");
    game::CoinsManager::SetTotalCoins(250);
    EXPECT_EQ(Shown(menu), "250");
    EXPECT_EQ(Shown(shop), "250");
}

TEST_F(CoinsTextUITest, ADisabledLabelIsNotUpdatedAndCatchesUpWhenEnabled) {
    game::CoinsTextUI& label = MakeLabel("Coins");
    label.Owner().SetActive(true);
    game::CoinsManager::SetTotalCoins(100);

    label.SetEnabled(false);
    game::CoinsManager::SetTotalCoins(200);
    EXPECT_EQ(Shown(label), "100");
    // The object goes inactive before the component is switched back on, so the label has no live
    // moment here in which it could pick up 200.
    label.Owner().SetActive(false);
    label.SetEnabled(true);
    game::CoinsManager::SetTotalCoins(300);
    EXPECT_EQ(Shown(label), "100") << "under an inactive object it hears nothing either";

    label.Owner().SetActive(true);
    EXPECT_EQ(Shown(label), "300");
    // The label has been enabled twice by now; a count of one shows that its registrations did not
    // pile up.
    EXPECT_EQ(game::CoinsManager::OnCoinsChanged.Count(), 1u);
}

}  // namespace
}  // namespace qm::test
