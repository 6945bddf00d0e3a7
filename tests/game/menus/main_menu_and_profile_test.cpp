/*
 * Tests the three profile windows (country, avatar, info) and the main menu they lead to. Build
 * wires all four to each other and to the event channels, and Open switches on the country window,
 * which is the way in even when a profile already exists. The "Profile" preference decides the
 * path: without it the windows are walked through in turn, with it the main menu appears at once.
 * It therefore has to be set before Open. The later tests use that shortcut to check coins,
 * panels, outside pages and quitting.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/project_settings.h"
#include "engine/platform/application.h"
#include "game/core/coins_manager.h"
#include "game/menus/avatar_selection_panel.h"
#include "game/menus/country_selection_panel.h"
#include "game/menus/info_panel.h"
#include "game/menus/main_menu_manager.h"
#include "tests/game/menus/menus_fixture.h"

namespace qm::test {
namespace {

// The three profile windows and the main menu, wired as the main-menu scene wires them; nothing is
// switched on until Open().
class FrontEndTest : public MenusFixture {
  protected:
    // The settings are written before they are loaded further down. All four windows are created
    // before any wiring, because they refer to each other in both directions.
    void Build() {
        WriteContent("assets/settings/Project.json", R"({"type": "ProjectSettings", "fields": {
            "privacyPolicyAddress": "https://maker.example/privacy-policy.html", "storeDeveloperId": "Maker",
            "storeWebHost": "https://store.example"}})");
        country = &MakeWindow<game::CountrySelectionPanel>("CountrySelectionPanel");
        avatar = &MakeWindow<game::AvatarSelectionPanel>("AvatarSelectionPanel");
        info = &MakeWindow<game::InfoPanel>("InfoPanel");
        menu = &MakeWindow<game::MainMenuManager>("MainMenuWindow");
        carMenu = &MakeObject("CarSelectionMenu", canvas, false);
        background = &MakeObject("Background", canvas);
        exitPanel = &MakeObject("ExitPanel", canvas, false);
        ratePanel = &MakeObject("RateUsPanel", canvas, false);

        engine::SceneObject& countries = MakeObject("Countries", &country->Owner());
        // The index in the list is the choice, as with the avatars and gender buttons below.
        for (int i = 0; i < 4; ++i) {
            country->_countries.emplace_back(
                &MakeButton(countries, "Country" + std::to_string(i), {200.0f * static_cast<float>(i), 0}));
        }
        country->_selectedImage.Reset(&MakeRect(country->Owner(), "CountryHighlight"));
        country->_mainMenu.Reset(&menu->Owner());
        country->_avatarSelection.Reset(&avatar->Owner());

        engine::SceneObject& avatars = MakeObject("Avatars", &avatar->Owner());
        for (int i = 0; i < 3; ++i) {
            avatar->_avatars.emplace_back(
                &MakeButton(avatars, "Avatar" + std::to_string(i), {200.0f * static_cast<float>(i), 0}));
        }
        avatar->_selectedImage.Reset(&MakeRect(avatar->Owner(), "AvatarHighlight"));
        avatar->_infoPanel.Reset(&info->Owner());
        avatar->_countrySelectionPanel.Reset(&country->Owner());

        for (int i = 0; i < 2; ++i) {
            info->_genderButtons.emplace_back(&MakeButton(info->Owner(), "GenderButton" + std::to_string(i)));
        }
        info->_mainMenu.Reset(&menu->Owner());
        info->_avatarSelectionPanel.Reset(&avatar->Owner());

        menu->_dataController.Reset(data);
        menu->_freeRoamDayScene.Reset(Scene("FreeModeDay"));
        menu->_background.Reset(background);
        menu->_carSelectionMenu.Reset(carMenu);
        menu->_thisMenu.Reset(menu->Owner().Find<engine::CanvasGroup>());
        menu->_exitPanel.Reset(exitPanel);
        menu->_rateUsPanel.Reset(ratePanel);
        menu->_showSmallBannerAdChannel.Reset(banner);
        menu->_showRewardedAdChannel.Reset(rewarded);
        menu->_loadSceneChannel.Reset(load);
        menu->_rewardedAdCompleteChannel.Reset(complete);
        menu->projectSettings.Reset(E().Assets().Load<engine::ProjectSettings>("settings/Project"));
        // Gives the rate address a known package name to look for later.
        E().App().SetPackageIdentifier("com.maker.game");
    }
    // Opens the country window and runs half a second. When a profile is stored, that leaves the
    // main menu open instead.
    void Open() {
        country->Owner().SetActive(true);
        Frames(30);
    }
    // Tells a chosen gender button by its image having exactly the panel's chosen colour.
    static bool Yellow(const engine::Ref<engine::Button>& b) {
        return b->Owner().Find<engine::Image>()->color == game::InfoPanel::kChosenColor;
    }

    game::CountrySelectionPanel* country = nullptr;
    game::AvatarSelectionPanel* avatar = nullptr;
    game::InfoPanel* info = nullptr;
    game::MainMenuManager* menu = nullptr;
    engine::SceneObject* carMenu = nullptr;
    engine::SceneObject* background = nullptr;
    engine::SceneObject* exitPanel = nullptr;
    engine::SceneObject* ratePanel = nullptr;
};

TEST_F(FrontEndTest, TheFirstRunGoesThroughTheProfileAndStoresOnlyThatItIsDone) {
    Build();
    Open();
    // The first country is highlighted without a press, and so are the first avatar and the first
    // gender button later on.
    EXPECT_EQ(country->_selectedImage->Owner().Parent(), &country->_countries[0]->Owner());
    EXPECT_FALSE(menu->Owner().ActiveFlag());
    country->_countries[2]->Click();
    Frames(10);
    EXPECT_EQ(country->_selectedImage->Owner().Parent(), &country->_countries[2]->Owner());

    country->OpenAvatarSelection();
    Frames(40);
    EXPECT_FALSE(country->Owner().ActiveFlag());
    EXPECT_EQ(avatar->_selectedImage->Owner().Parent(), &avatar->_avatars[0]->Owner());

    avatar->OpenInfoPanel();
    Frames(40);
    EXPECT_TRUE(Yellow(info->_genderButtons[0]));
    EXPECT_FALSE(Yellow(info->_genderButtons[1]));
    // Index 1 is a real choice; 5 and -1 have no button and must leave button 1 chosen.
    for (int index : {1, 5, -1}) {
        info->SelectGender(index);
        EXPECT_TRUE(Yellow(info->_genderButtons[1])) << index;
        EXPECT_FALSE(Yellow(info->_genderButtons[0])) << index;
    }
    info->SelectGender(0);
    EXPECT_TRUE(Yellow(info->_genderButtons[0]));

    // Back from the info window: the avatar window comes in with the window hand-over.
    info->GoBack();
    // Nine frames into the hand-over both windows are active; 30 frames later the one being left
    // is switched off.
    Frames(9);
    EXPECT_TRUE(avatar->Owner().ActiveFlag());
    EXPECT_TRUE(info->Owner().ActiveFlag());
    Frames(30);
    EXPECT_FALSE(info->Owner().ActiveFlag());
    avatar->OpenInfoPanel();
    Frames(40);

    // Walking through the windows stores nothing. The key appears the moment OpenMainMenu is
    // called, before its animation runs.
    EXPECT_FALSE(E().Prefs().HasKey("Profile"));
    info->OpenMainMenu();
    EXPECT_EQ(E().Prefs().GetInt("Profile", 0), 1);
    Frames(40);
    EXPECT_TRUE(menu->Owner().ActiveFlag());
    // The banner is requested once, when the menu first appears.
    EXPECT_EQ(bannerRequests, 1);
}

TEST_F(FrontEndTest, AStoredProfileOfAnyValueSkipsStraightToTheMainMenu) {
    // Stores 0 on purpose: it is the key's presence that counts, not its value.
    E().Prefs().SetInt("Profile", 0);
    Build();
    country->Owner().SetActive(true);
    // Checked without running a frame, since the switch happens inside the SetActive call. The
    // menu is active already but still fully transparent.
    EXPECT_FALSE(country->Owner().ActiveFlag());
    EXPECT_TRUE(menu->Owner().ActiveFlag());
    EXPECT_FLOAT_EQ(menu->_thisMenu->alpha, 0.0f);
    // The fade and the scaling are both complete after 21 frames.
    Frames(21);  // 0.35 s
    EXPECT_FLOAT_EQ(menu->_thisMenu->alpha, 1.0f);
    EXPECT_FLOAT_EQ(menu->Owner().GetTransform().LocalScale().x, 1.0f);
    EXPECT_FALSE(avatar->Owner().ActiveFlag());
}

TEST_F(FrontEndTest, TheMainMenuPaysForARewardedAdOnlyWhileOpenAndAsksForTheBannerOnce) {
    E().Prefs().SetInt("Profile", 1);
    Build();
    Open();
    game::CoinsManager::SetTotalCoins(10);
    menu->ShowRewardedAd();
    EXPECT_EQ(rewardedRequests, 1);
    // Asking for the ad leaves the 10 coins as they are; the completion event adds 100.
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 10);
    complete->RaiseEvent();
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 110);

    menu->GoToCarSelectionMenu();
    // Leaving moves the shared background under this menu as its first child, before the hand-over
    // runs.
    EXPECT_EQ(background->Parent(), &menu->Owner());
    EXPECT_EQ(background->IndexInParent(), 0);
    Frames(40);
    EXPECT_TRUE(carMenu->ActiveFlag());
    EXPECT_FALSE(menu->Owner().ActiveFlag());
    // With the menu closed, the event must not pay.
    complete->RaiseEvent();
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 110);

    // Shown again: a single subscription and no second banner request.
    menu->Owner().SetActive(true);
    Frames(30);
    // A second subscription left over from the first showing would pay twice and give 310 instead
    // of 210.
    complete->RaiseEvent();
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 210);
    EXPECT_EQ(bannerRequests, 1);
}

TEST_F(FrontEndTest, MainMenuButtonsStartFreeRoamToggleThePanelsAndOpenTheLinks) {
    E().Prefs().SetInt("Profile", 1);
    Build();
    Open();
    // Night is selected to show that the menu's free roam start ignores it and requests the day
    // scene.
    data->SelectedWeatherMode = game::WeatherModes::Night;
    menu->StartFreeRoamMode();
    EXPECT_EQ(requested, "FreeModeDay");
    EXPECT_TRUE(requestFlags);
    EXPECT_EQ(data->SelectedGameMode, game::GameModes::FreeMode);

    menu->ToggleExitPanel(true);
    menu->ToggleRateUsPanel(true);
    EXPECT_TRUE(exitPanel->ActiveFlag());
    EXPECT_TRUE(ratePanel->ActiveFlag());
    menu->ToggleExitPanel(false);
    // The two panels are independent, so closing one must leave the other open.
    EXPECT_TRUE(ratePanel->ActiveFlag());

    // Rating also closes its own panel and opens the first of the three addresses checked below.
    menu->RateGame();
    EXPECT_FALSE(ratePanel->ActiveFlag());
    menu->GoToPrivacyPolicy();
    menu->OpenMoreGames();
    const std::vector<std::string>& opened = E().App().OpenedAddresses();
    // Stops the test if the number is wrong, since the lines after it index the list. The order
    // follows the three calls above.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_NE(opened[0].find("com.maker.game"), std::string::npos);
    EXPECT_EQ(opened[1], "https://maker.example/privacy-policy.html");
    EXPECT_EQ(opened[2], "https://store.example/store/apps/dev?id=Maker");

    EXPECT_FALSE(E().App().IsQuitRequested());
    menu->QuitGame();
    EXPECT_TRUE(E().App().IsQuitRequested());
}

TEST_F(FrontEndTest, TheMoreGamesAddressUsesTheStoresHost) {
    // The helpers are called without Build, as they need no menu. A host given with a path and
    // query is cut back to scheme and host before the developer path is added, so both inputs give
    // the same address.
    EXPECT_EQ(game::MainMenuManager::MoreGamesAddress("https://a.example/x/y?id=", "7"),
              "https://a.example/store/apps/dev?id=7");
    EXPECT_EQ(game::MainMenuManager::MoreGamesAddress("https://a.example", "7"),
              "https://a.example/store/apps/dev?id=7");
    EXPECT_EQ(game::MainMenuManager::RateAddress("com.x"), "market://details?id=com.x");
}

}  // namespace
}  // namespace qm::test
