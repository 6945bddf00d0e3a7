/*
 * Checks how the start-up component switches analytics on once its dependency check has passed.
 * The fixture boots an empty scene, so a test can force a dependency status before LoadServices
 * brings the component in and a frame starts the check. An available service gets collection and
 * crash reporting; the failing statuses tried here log an error at each start. The last test
 * follows the same path through the shipped start-up.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/scene/scene_manager.h"
#include "game/services/firebase_init.h"
#include "packages/analytics/analytics.h"
#include "packages/analytics/recorded_event.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

// The status name follows this prefix, as in "dependencies: Outdated", so counting the prefix
// alone finds a failure whatever its status.
constexpr const char* kFailure = "Could not resolve all Firebase dependencies: ";

// Scene 0 is empty; "Services" carries the start-up component and is loaded on demand.
class FirebaseInitTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        WriteBuildList({"Boot", "Services"});
        WriteContent("scenes/Boot.scene.json", R"({"objects": []})");
        WriteContent(
            "scenes/Services.scene.json",
            R"({"objects": [{"id": 1, "name": "Analytics", "components": [{"type": "FirebaseInit"}]}]})");
        ASSERT_TRUE(E().Boot());
    }

    analytics::Analytics& Service() { return analytics::Service(E()); }
    // Loads the scene without running a frame, so a test can still see the state before the check.
    void LoadServices() { ASSERT_NE(E().Scenes().LoadSceneNow("Services"), nullptr); }
};

TEST_F(FirebaseInitTest, AvailableSwitchesOnCollectionAndCrashReporting) {
    LoadServices();
    EXPECT_FALSE(Service().IsAnalyticsCollectionEnabled());
    Frames(1);  // starts the check; the simulated clock waits for it at the end of the frame
    EXPECT_TRUE(Service().IsAnalyticsCollectionEnabled());
    EXPECT_TRUE(Service().IsCrashReportingEnabled());
    EXPECT_EQ(Log().Count(kFailure), 0u);

    // What the game manager sends now reaches the events file.
    EXPECT_TRUE(Service().LogEvent("Level Start", {{"Parking", 0}}));
    // Read back from disk, so the event is shown to have been written and not merely accepted.
    const analytics::EventFileContents file =
        analytics::ReadEventFile(DataDir() / "analytics" / "events.jsonl");
    ASSERT_EQ(file.events.size(), 1u);
    EXPECT_EQ(file.events[0].name, "Level Start");
}

TEST_F(FirebaseInitTest, FailedCheckIsLoggedOnceAndChangesNothing) {
    // Must come before the scene is loaded, because the check runs in the frames that follow.
    Service().ForceDependencyStatus(analytics::DependencyStatus::Outdated);
    LoadServices();
    Frames(60);
    EXPECT_EQ(Log().Count(std::string(kFailure) + "Outdated", engine::LogLevel::Error), 1u);
    // One match for the bare prefix as well, so no second failure with another status was logged.
    EXPECT_EQ(Log().Count(kFailure), 1u);
    EXPECT_EQ(Log().Count("", engine::LogLevel::Error), 1u);
    EXPECT_FALSE(Service().IsAnalyticsCollectionEnabled());
    EXPECT_FALSE(Service().IsCrashReportingEnabled());
    // With collection off the event is refused, and the file is not even created.
    EXPECT_FALSE(Service().LogEvent("Level Start", {{"Parking", 0}}));
    EXPECT_FALSE(std::filesystem::exists(DataDir() / "analytics" / "events.jsonl"));
}

TEST_F(FirebaseInitTest, EachStartRunsTheCheckAgain) {
    Service().ForceDependencyStatus(analytics::DependencyStatus::Disabled);
    LoadServices();
    Frames(2);
    E().Scenes().UnloadSceneAsync("Services");
    Frames(2);
    ASSERT_FALSE(E().Scenes().IsLoaded("Services"));
    LoadServices();
    Frames(2);
    // One error from each of the two loads.
    EXPECT_EQ(Log().Count(std::string(kFailure) + "Disabled", engine::LogLevel::Error), 2u);
}

// The shipped start-up brings the service up from the persistent managers scene.
class ShippedAnalyticsStartupTest : public EngineFixture {
  protected:
    ShippedAnalyticsStartupTest() { UseGameContent(); }
};

TEST_F(ShippedAnalyticsStartupTest, CollectionIsOnOnceThePersistentManagersAreUp) {
    ASSERT_TRUE(E().Boot());
    ASSERT_TRUE(FramesUntil([&] { return E().Scenes().IsLoaded("PersistentManagers"); }, 600));
    // Once the managers scene is loaded, the check gets no more than two frames to finish.
    ASSERT_TRUE(FramesUntil([&] { return analytics::Service(E()).IsAnalyticsCollectionEnabled(); }, 2));
    EXPECT_TRUE(analytics::Service(E()).IsCrashReportingEnabled());
    EXPECT_EQ(Log().Count(kFailure), 0u);
}

}  // namespace
}  // namespace qm::test
