#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/project_settings.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/reflect/operation_call.h"
#include "engine/scene/scene_manager.h"
#include "game/boot/game_services.h"
#include "game/services/platform_links.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

using game::PlatformLinks;

// The links as buttons call them, on the application's identity from the project settings. Tests
// never start a program: the engine's opener only records (and, like a desktop without a store app,
// has no handler for market: addresses).
class PlatformLinksTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        WriteContent("assets/settings/ProjectSettings.json", R"({"type": "ProjectSettings", "fields": {
            "packageIdentifier": "com.fenwater.quillmark",
            "privacyPolicyAddress": "https://maker.example/privacy-policy.html",
            "storeDeveloperId": "Maker+Games", "storeWebHost": "https://store.example"}})");
        ASSERT_TRUE(BootEmptyScene());
        settings = E().Assets().Load<engine::ProjectSettings>("settings/ProjectSettings");
        ASSERT_NE(settings, nullptr);
        game::GameServices::Install(E()).ApplySettings(*settings);
        links = &E().Scenes().ActiveScene()->CreateObject("Links").Attach<PlatformLinks>();
        links->projectSettings.Reset(settings);
    }

    void Invoke(const char* operation) {
        ASSERT_TRUE(engine::InvokeOperation(*links, operation, {}, Log())) << operation;
    }

    engine::ProjectSettings* settings = nullptr;
    PlatformLinks* links = nullptr;
};

TEST_F(PlatformLinksTest, EachLinkOpensItsAddress) {
    struct Case {
        const char* operation;
        const char* opened;
    };
    const Case cases[] = {
        {"OpenStorePage", "https://store.example/store/apps/details?id=com.fenwater.quillmark"},
        {"OpenPrivacyPolicy", "https://maker.example/privacy-policy.html"},
        {"OpenMoreGames", "https://store.example/store/apps/dev?id=Maker+Games"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        Invoke(c.operation);
        expected.emplace_back(c.opened);
        EXPECT_EQ(E().App().OpenedAddresses(), expected) << c.operation;
    }
    // The store page says which page stood in for the store app.
    EXPECT_TRUE(Log().Contains("market://details?id=com.fenwater.quillmark\" has no handler here"));
    EXPECT_FALSE(E().App().IsQuitRequested());
}

TEST_F(PlatformLinksTest, QuitAsksThePlatformToQuit) {
    Invoke("QuitGame");
    EXPECT_TRUE(E().App().IsQuitRequested());
}

}  // namespace
}  // namespace qm::test
