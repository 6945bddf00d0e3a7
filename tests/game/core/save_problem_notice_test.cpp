/*
 * Boots the shipped game on storage that can be made to fail, and checks when the save warning is
 * live. The tests switch the fault through _storage, write a preference so that there is something
 * to save, and run frames for the notice to react. A successful save between two failures is what
 * allows the warning to appear again.
 */
#include <gtest/gtest.h>

#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/faulty_storage.h"

namespace qm::test {
namespace {

// The game's own start-up on a data folder whose store cannot be written: the player is told, in the
// game, once each time saving stops working.
class SaveProblemNoticeTest : public EngineFixture {
  protected:
    void SetUp() override {
        UseGameContent();
        // Set before the base set-up, so the engine already starts on a read-only folder.
        _storage.Set(StorageFault::ReadOnlyFolder);
        EngineFixture::SetUp();
        ASSERT_TRUE(E().Boot());
        ASSERT_TRUE(FramesUntil([&] { return E().Scenes().IsLoaded("PersistentManagers"); }, 120));
    }
    void TearDown() override {
        _storage.Set(StorageFault::None);
        EngineFixture::TearDown();
    }
    engine::SceneObject& Notice() {
        engine::SceneObject* notice = nullptr;
        // Goes through the objects by name, as the notice must also be found while it is hidden.
        E().ForEachObject([&](engine::SceneObject& o) {
            if (o.Name() == "SaveProblemNotice") {
                notice = &o;
            }
        });
        EXPECT_NE(notice, nullptr);
        return *notice;
    }

    FaultyStorage _storage;
};

TEST_F(SaveProblemNoticeTest, IsShownOnceWhileSavingFailsAndAgainWhenItFailsAnew) {
    Frames(2);
    EXPECT_TRUE(Notice().IsLive()) << "shown as soon as the game can show anything";
    E().Prefs().SetInt("Fenwater_TotalCoins", 150);
    // Runs 482 frames, enough for the notice to time out.
    Frames(8 * 60 + 2);
    EXPECT_FALSE(Notice().IsLive()) << "gone after its time, though saving still fails";
    E().Prefs().SetInt("Fenwater_TotalCoins", 300);
    Frames(10);
    EXPECT_FALSE(Notice().IsLive()) << "told once, not at every failed write";

    _storage.Set(StorageFault::None);
    // This save succeeds and ends the first failure; without it the full disk below would count as
    // the same one.
    EXPECT_TRUE(E().Prefs().SaveNow());
    _storage.Set(StorageFault::DiskFull);
    E().Prefs().SetInt("Fenwater_TotalCoins", 450);
    Frames(2);
    EXPECT_TRUE(Notice().IsLive()) << "a new failure after saving worked is told again";
    _storage.Set(StorageFault::None);
    ASSERT_TRUE(E().Prefs().SaveNow());
    Frames(2);
    EXPECT_FALSE(Notice().IsLive()) << "goes away once saving works again";
}

}  // namespace
}  // namespace qm::test
