/*
 * Boots the engine on the game's own content and follows the path from Startup to either the
 * consent window or the main menu. Tests put the stored preferences in place first, call Boot,
 * step frames until a condition holds, and may then click a button by name. Boot also subscribes
 * the fixture to the loading screen and fade channels, whose events collect in heard. After an
 * engine restart Boot has to be called again, because the subscriptions ended with the old engine.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "game/boot/initialization_loader.h"
#include "game/core/bool_event_channel_so.h"
#include "game/core/coins_manager.h"
#include "game/core/fade_event_channel_so.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

// The shipped content: Startup (build index 0) brings up PersistentManagers, asks for consent
// and hands over to MainMenu.
class StartupTest : public EngineFixture {
  protected:
    // Chosen in the constructor, which GoogleTest runs before SetUp.
    StartupTest() { UseGameContent(); }

    // The channel assets, and so these registrations, end with the engine.
    void Boot() {
        ASSERT_TRUE(E().Boot());
        Toggle()->OnEventRaised.Subscribe(this, &StartupTest::HearToggle);
        Fade()->OnEventRaised.Subscribe(this, &StartupTest::HearFade);
    }
    bool Loaded(const char* scene) { return E().Scenes().IsLoaded(scene); }
    // False as well once Startup is unloaded, since the path then finds no object.
    bool PanelShown() {
        engine::SceneObject* panel = E().FindByPath("Startup:/PrivacyPolicyPanel");
        return panel && panel->IsLive();
    }
    // Holds only when the handover is complete: MainMenu loaded and active, and Startup gone.
    bool InMainMenu() {
        return Loaded("MainMenu") && !Loaded("Startup") && E().Scenes().ActiveScene()->Name() == "MainMenu";
    }
    // False when the object or its Button is missing, or when Click itself reports false, so an
    // ASSERT_TRUE around it covers each of these.
    bool Click(const char* button) {
        engine::SceneObject* object = E().FindByPath(std::string("//") + button);
        return object && object->Find<engine::Button>() && object->Find<engine::Button>()->Click();
    }
    game::BoolEventChannelSO* Toggle() {
        return E().Assets().Load<game::BoolEventChannelSO>("channels/ToggleLoadingScreen");
    }
    game::FadeEventChannelSO* Fade() {
        return E().Assets().Load<game::FadeEventChannelSO>("channels/FadeRequest");
    }

    // Belongs to the fixture, so entries stay in order across both channels and a restart does not
    // clear them.
    std::vector<std::string> heard;

  private:
    void HearToggle(bool on) { heard.push_back(on ? "loading screen on" : "loading screen off"); }
    void HearFade(bool fadeIn, float, engine::Color) { heard.push_back(fadeIn ? "fade in" : "fade out"); }
};

TEST_F(StartupTest, AFirstStartStopsAtTheConsentWindow) {
    Boot();
    EXPECT_FALSE(PanelShown()) << "hidden as authored";
    ASSERT_TRUE(FramesUntil([&] { return PanelShown(); }, 10));
    EXPECT_TRUE(Loaded("PersistentManagers"));
    EXPECT_EQ(E().App().TargetFrameRate(), 60);
    EXPECT_EQ(E().App().PackageIdentifier(), "com.fenwater.quillmark");
    EXPECT_TRUE(game::CoinsManager::IsBoundTo(&E().Prefs()));
    EXPECT_TRUE(Log().Contains(game::InitializationLoader::kAwaitingConsent));

    // Ten seconds at 60 frames a second, far longer than a whole scene change, so an automatic
    // move to the menu would show.
    Frames(600);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(Loaded("Startup"));
    EXPECT_FALSE(Loaded("MainMenu"));
    EXPECT_FALSE(E().Prefs().HasKey("PrivacyPolicyConsent"));
    EXPECT_TRUE(heard.empty());
}

class StartupWithConsent : public StartupTest, public ::testing::WithParamInterface<int> {};

TEST_P(StartupWithConsent, AStoredKeyGoesStraightToTheMainMenu) {
    // Stored before Boot, so that the key is already there when startup looks for it.
    E().Prefs().SetInt("PrivacyPolicyConsent", GetParam());
    Boot();
    // Managers load in frame 2; then 0.5 s before loading, 2 s of settling and the activation.
    ASSERT_TRUE(FramesUntil([&] { return InMainMenu(); }, 200));
    // A lower bound against skipped waits: 0.5 s and 2 s at 60 frames a second are 30 + 120 = 150
    // frames.
    EXPECT_GE(E().GetTime().FrameCount(), 150u);
    EXPECT_FALSE(Log().Contains(game::InitializationLoader::kAwaitingConsent));
    EXPECT_TRUE(Loaded("PersistentManagers"));
    EXPECT_EQ(E().Scenes().SceneCount(), 2u);
    EXPECT_EQ(heard, (std::vector<std::string>{"loading screen on", "loading screen off"})) << "no fade";
    // The case with 0 is the telling one: accepting stores 1, so a second write would replace the
    // 0.
    EXPECT_EQ(E().Prefs().GetInt("PrivacyPolicyConsent"), GetParam()) << "consent is not written again";
}

// Only the presence of the key counts.
INSTANTIATE_TEST_SUITE_P(Values, StartupWithConsent, ::testing::Values(1, 0));

TEST_F(StartupTest, AcceptStoresTheKeyAndLoadsTheMainMenu) {
    Boot();
    ASSERT_TRUE(FramesUntil([&] { return PanelShown(); }, 10));
    ASSERT_TRUE(Click("AcceptButton"));
    // The default of -1 tells a missing key apart from any stored 0 or 1.
    EXPECT_EQ(E().Prefs().GetInt("PrivacyPolicyConsent", -1), 1);
    ASSERT_TRUE(FramesUntil([&] { return InMainMenu(); }, 200));
    EXPECT_EQ(heard, (std::vector<std::string>{"loading screen on", "loading screen off"}));
}

TEST_F(StartupTest, DeclineQuitsAndStoresNothing) {
    Boot();
    ASSERT_TRUE(FramesUntil([&] { return PanelShown(); }, 10));
    ASSERT_TRUE(Click("DeclineButton"));
    EXPECT_TRUE(E().App().IsQuitRequested());
    // The whole store must be empty, not just free of the consent key.
    EXPECT_TRUE(E().Prefs().Keys().empty());
}

TEST_F(StartupTest, ThePolicyPageOpensAndTheWindowStays) {
    Boot();
    ASSERT_TRUE(FramesUntil([&] { return PanelShown(); }, 10));
    ASSERT_TRUE(Click("PrivacyPolicyButton"));
    ASSERT_EQ(E().App().OpenedAddresses().size(), 1u);
    const std::string& address = E().App().OpenedAddresses().front();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
    EXPECT_TRUE(address.ends_with("/privacy-policy.html")) << address;
    Frames(60);
    EXPECT_TRUE(PanelShown());
    for (const char* button : {"AcceptButton", "DeclineButton", "PrivacyPolicyButton"}) {
        EXPECT_TRUE(E().FindByPath(std::string("//") + button)->IsLive()) << button;
    }
    EXPECT_FALSE(E().App().IsQuitRequested());
}

TEST_F(StartupTest, CoinsAndConsentSurviveARestartInProcess) {
    E().Prefs().SetInt("PrivacyPolicyConsent", 1);
    Boot();
    ASSERT_TRUE(FramesUntil([&] { return InMainMenu(); }, 200));
    game::CoinsManager::SetTotalCoins(150);
    // The total was written to the preferences, which outlive the engine; the binding to them does
    // not, and is made anew by the next Boot.
    RestartEngine();
    EXPECT_FALSE(game::CoinsManager::IsBound());

    Boot();
    EXPECT_TRUE(game::CoinsManager::IsBoundTo(&E().Prefs()));
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 150);
    // Reached without a click, which shows that the consent key survived the restart too.
    ASSERT_TRUE(FramesUntil([&] { return InMainMenu(); }, 200));
}

}  // namespace
}  // namespace qm::test
