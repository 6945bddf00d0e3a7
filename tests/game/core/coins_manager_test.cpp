/*
 * Exercises the coin total that CoinsManager keeps in the engine's preferences. Installing the
 * game services binds the manager to that store; without a binding, reads give 0 and writes are
 * dropped. A changed total is announced first and stored afterwards, and the listener makes this
 * order visible by reading the store during each call.
 */
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/preferences.h"
#include "game/boot/game_services.h"
#include "game/core/coins_manager.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

// Notes each announced total with the total the store held at that moment.
struct CoinsListener {
    std::vector<std::pair<int, int>> heard;
    void Changed(int coins) { heard.emplace_back(coins, game::CoinsManager::TotalCoins()); }
};

class CoinsManagerTest : public EngineFixture {
  protected:
    void SetUp() override {
        // The engine fixture comes first, since Install needs its engine.
        EngineFixture::SetUp();
        game::GameServices::Install(E());
        game::CoinsManager::OnCoinsChanged.Subscribe(&listener, &CoinsListener::Changed);
    }
    void TearDown() override {
        // OnCoinsChanged is reached through the class and not through this fixture, so the
        // listener must leave it before it is destroyed.
        game::CoinsManager::OnCoinsChanged.Unsubscribe(&listener, &CoinsListener::Changed);
        EngineFixture::TearDown();
    }
    CoinsListener listener;
};

TEST_F(CoinsManagerTest, AnEmptyStoreReadsZero) {
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 0);
    // Reading the total must not create the key.
    EXPECT_FALSE(E().Prefs().HasKey("Fenwater_TotalCoins"));
}

TEST_F(CoinsManagerTest, AChangeIsAnnouncedWithTheNewTotalBeforeItIsStored) {
    game::CoinsManager::SetTotalCoins(150);
    game::CoinsManager::SetTotalCoins(250);
    // In {250, 150} the listener hears 250 while the store still holds 150.
    EXPECT_EQ(listener.heard, (std::vector<std::pair<int, int>>{{150, 0}, {250, 150}}));
    EXPECT_EQ(E().Prefs().GetInt("Fenwater_TotalCoins"), 250);
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 250);
}

TEST_F(CoinsManagerTest, TheSameValueIsStoredAgainAndAnnouncedToNobody) {
    game::CoinsManager::SetTotalCoins(0);
    EXPECT_TRUE(E().Prefs().HasKey("Fenwater_TotalCoins")) << "0 equals the absent total, yet it is stored";
    game::CoinsManager::SetTotalCoins(100);
    game::CoinsManager::SetTotalCoins(100);
    // Of the three writes only the change from 0 to 100 is heard.
    EXPECT_EQ(listener.heard, (std::vector<std::pair<int, int>>{{100, 0}}));
    EXPECT_EQ(E().Prefs().GetInt("Fenwater_TotalCoins"), 100);
}

TEST_F(CoinsManagerTest, TheTotalSurvivesAnEngineRestart) {
    game::CoinsManager::SetTotalCoins(350);
    RestartEngine();
    EXPECT_FALSE(game::CoinsManager::IsBound()) << "the old engine's store must not stay bound";
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 0);
    game::CoinsManager::SetTotalCoins(5);
    // The one entry is the 350 from before the restart; the 5 added none.
    EXPECT_EQ(listener.heard.size(), 1u) << "an unbound write is dropped";

    game::GameServices::Install(E());
    EXPECT_TRUE(game::CoinsManager::IsBoundTo(&E().Prefs()));
    // Still 350, so the unbound 5 did not reach the store either.
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 350);
}

TEST_F(CoinsManagerTest, InstallingTwiceKeepsOneBinding) {
    game::GameServices& services = game::GameServices::Install(E());
    EXPECT_EQ(&game::GameServices::Install(E()), &services);
    EXPECT_TRUE(game::CoinsManager::IsBoundTo(&E().Prefs()));
}

}  // namespace
}  // namespace qm::test
