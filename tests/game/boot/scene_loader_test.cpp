/*
 * Checks scene changes by comparing a timeline of (frame, event) pairs with the expected one. A
 * request goes out on the load channel, the loader waits, unloads the scene it loaded before,
 * loads the next, lets it settle and activates it. Further tests cover when a request is dropped
 * or accepted, and what happens to scenes the loader did not load. The frame numbers depend on 60
 * frames a second and count from the request.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "tests/game/boot/loader_fixture.h"

namespace qm::test {
namespace {

// One change from A to B. The two flags go into the request, timeScale is set just before it, and
// expected must match the recorded timeline entry for entry, including the order within a frame.
struct TimelineCase {
    const char* name;
    bool showLoadingScreen;
    bool fadeScreen;
    float timeScale;
    Timeline expected;
};

// From a loaded scene A to B with fade and loading screen. The progress of A's change is gone as soon
// as B's request is accepted.
const Timeline kFadeAndLoadingScreen = {{0, "fade out 0.5 alpha 1"},
                                        {0, "loading screen on"},
                                        {0, "progress 0"},
                                        {30, "A not loaded"},
                                        {31, "A disabled"},
                                        {31, "progress 1"},
                                        {152, "B enabled"},
                                        {152, "loading screen off"},
                                        {152, "fade in 0.5 alpha 0"},
                                        {152, "scene ready"},
                                        {152, "B hears scene ready"},
                                        {152, "B started, active scene B"},
                                        {152, "B loaded"}};

class SceneLoaderTimeline : public LoaderFixture, public ::testing::WithParamInterface<TimelineCase> {};

// From A to B: at 60 frames a second, the 0.5 s before unloading are 30 frames and the 2 s of
// settling 120, both in real time.
TEST_P(SceneLoaderTimeline, AChangeFollowsTheFixedWaitsAndOrder) {
    const TimelineCase& c = GetParam();
    ChangeTo("A");
    // Set after A has loaded, so the scale applies to the change under test and not to the
    // preparation.
    E().GetTime().SetTimeScale(c.timeScale);
    Request(SceneAsset("B"), c.showLoadingScreen, c.fadeScreen);
    // The last expected entry is at frame 152; the 88 frames after it would reveal a late or
    // repeated event.
    Run(240);
    EXPECT_EQ(timeline, c.expected);

    EXPECT_FALSE(loader->isLoading);
    EXPECT_EQ(loader->currentlyLoadedScene.Get(), SceneAsset("B"));
    EXPECT_EQ(E().Scenes().ActiveScene()->Name(), "B");
    EXPECT_EQ(E().Scenes().SceneCount(), 2u) << "the managers and the one content scene";
    EXPECT_FLOAT_EQ(loader->sceneLoadProgress, 1.0f);
}

// The frames add up as follows: the first wait ends at 30, A is disabled at 31, 120 frames of
// settling lead to 151, and B is enabled at 152. Leaving out a flag removes its entries but shifts
// none of the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderTimeline,
    ::testing::Values(TimelineCase{"FadeAndLoadingScreen", true, true, 1.0f, kFadeAndLoadingScreen},
                      TimelineCase{"LoadingScreenWithoutFade",
                                   true,
                                   false,
                                   1.0f,
                                   {{0, "loading screen on"},
                                    {0, "progress 0"},
                                    {30, "A not loaded"},
                                    {31, "A disabled"},
                                    {31, "progress 1"},
                                    {152, "B enabled"},
                                    {152, "loading screen off"},
                                    {152, "scene ready"},
                                    {152, "B hears scene ready"},
                                    {152, "B started, active scene B"},
                                    {152, "B loaded"}}},
                      TimelineCase{"NeitherFlagStillWaits",
                                   false,
                                   false,
                                   1.0f,
                                   {{0, "progress 0"},
                                    {30, "A not loaded"},
                                    {31, "A disabled"},
                                    {31, "progress 1"},
                                    {152, "B enabled"},
                                    {152, "scene ready"},
                                    {152, "B hears scene ready"},
                                    {152, "B started, active scene B"},
                                    {152, "B loaded"}}},
                      // Both waits are real time: a change asked for at half speed or while paused
                      // takes the same frames.
                      TimelineCase{"HalfTimeScale", true, true, 0.5f, kFadeAndLoadingScreen},
                      TimelineCase{"PausedStillChanges", true, true, 0.0f, kFadeAndLoadingScreen}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(LoaderFixture, WhileFadingOutTheProgressIsZeroNotThatOfTheLastChange) {
    ChangeTo("A");
    // Without the 1 left by A's change, the zeros checked below would prove nothing.
    ASSERT_FLOAT_EQ(loader->sceneLoadProgress, 1.0f);
    Request(SceneAsset("B"), true, true);
    for (int frame = 0; frame < 30; ++frame) {
        // Checked before each step, so the loop covers frames 0 to 29; at frame 30 the wait is
        // over and loading may move the progress.
        EXPECT_FLOAT_EQ(loader->sceneLoadProgress, 0.0f) << "frame " << frame;
        Run(1);
    }
    Run(200);
    EXPECT_EQ(loader->currentlyLoadedScene.Get(), SceneAsset("B"));
}

TEST_F(LoaderFixture, TheFirstRequestUnloadsNothing) {
    // Loaded through the scene manager directly, so currentlyLoadedScene stays null and the loader
    // has no scene of its own to unload when A is requested.
    ASSERT_NE(E().Scenes().LoadSceneNow("B"), nullptr) << "a scene this loader did not load";
    EXPECT_EQ(loader->currentlyLoadedScene.Get(), nullptr);
    Run(1);
    Request(SceneAsset("A"), true, false);
    Run(200);
    EXPECT_TRUE(E().Scenes().IsLoaded("A"));
    EXPECT_TRUE(E().Scenes().IsLoaded("B"));
    for (const auto& [frame, what] : timeline) {
        EXPECT_TRUE(what != "B disabled" && what != "B not loaded") << frame << ": " << what;
    }
    EXPECT_EQ(loader->currentlyLoadedScene.Get(), SceneAsset("A"));
}

// The parameter is the number of frames between the accepted request and the one that must be
// dropped.
class SceneLoaderDropsRequests : public LoaderFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SceneLoaderDropsRequests, ARequestDuringAChangeIsIgnored) {
    Request(SceneAsset("A"), true, true);
    Run(GetParam());
    // Raised on the channel itself, while the expected frame 152 still counts from A's request.
    // The flags differ from the first request too, so nothing of the second may leak in.
    loadScene->RaiseEvent(SceneAsset("B"), false, false);
    // A request that had been queued instead of dropped would start B at about frame 152 and
    // finish near 304, well inside these frames.
    Run(400);
    EXPECT_TRUE(E().Scenes().IsLoaded("A"));
    EXPECT_FALSE(E().Scenes().IsLoaded("B"));
    // Matches the frame as well as the text, so the dropped request must not have delayed A's
    // change either.
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), std::make_pair(152, std::string("scene ready"))),
              1);
    EXPECT_EQ(loader->currentlyLoadedScene.Get(), SceneAsset("A"));
    EXPECT_EQ(loader->sceneToLoad.Get(), SceneAsset("A")) << "the dropped request overwrote nothing";
    EXPECT_FALSE(Log().Contains("B")) << "dropped silently";
}

// Right after the request, while fading, at the unload, while loading, settling, and with
// activation allowed.
INSTANTIATE_TEST_SUITE_P(Frames, SceneLoaderDropsRequests, ::testing::Values(0, 10, 30, 31, 100, 151));

// Raises one more request from inside the scene-ready callback.
struct ChainedRequest {
    game::LoadEventChannelSO* channel = nullptr;
    game::GameSceneSO* next = nullptr;
    void Ready() {
        if (next) {
            // The exchange empties next before RaiseEvent runs. When B becomes ready in its turn,
            // Ready finds null and raises nothing, which keeps the chain to one extra request.
            channel->RaiseEvent(std::exchange(next, nullptr), false, false);
        }
    }
};

TEST_F(LoaderFixture, ARequestRaisedOnSceneReadyIsAccepted) {
    ChainedRequest chain{loadScene, SceneAsset("B")};
    ready->OnEventRaised.Subscribe(&chain, &ChainedRequest::Ready);
    Request(SceneAsset("A"), true, true);
    // Room for two changes in a row, roughly 2 * 152 = 304 frames.
    Run(400);
    // The chain is a local object, so its subscription has to end before the test returns.
    ready->OnEventRaised.Unsubscribe(&chain, &ChainedRequest::Ready);
    EXPECT_TRUE(E().Scenes().IsLoaded("B"));
    EXPECT_FALSE(E().Scenes().IsLoaded("A"));
    EXPECT_EQ(loader->currentlyLoadedScene.Get(), SceneAsset("B"));
}

TEST_F(LoaderFixture, RequestingTheLoadedSceneReloadsAFreshCopy) {
    ChangeTo("A");
    const engine::Scene* before = E().Scenes().GetSceneByName("A");
    ASSERT_NE(before, nullptr);
    // The handle and root id are copied now because the reload destroys this scene and leaves the
    // pointer before dangling. Comparing addresses later would not do either, since the new scene
    // could be given the same one.
    const uint64_t sceneHandle = before->Handle();
    const uint64_t rootId = before->Root(0)->Id();

    Request(SceneAsset("A"), true, true);
    Run(200);
    const engine::Scene* after = E().Scenes().GetSceneByName("A");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->Handle(), sceneHandle);
    EXPECT_NE(after->Root(0)->Id(), rootId);
    EXPECT_EQ(E().Scenes().SceneCount(), 2u);
    EXPECT_EQ(E().Scenes().ActiveScene(), after);
    // The reload runs like any other change: the old A is disabled at frame 31 and the new one
    // enabled at 152.
    EXPECT_NE(std::find(timeline.begin(), timeline.end(), std::make_pair(31, std::string("A disabled"))),
              timeline.end());
    EXPECT_NE(std::find(timeline.begin(), timeline.end(), std::make_pair(152, std::string("A enabled"))),
              timeline.end());
}

}  // namespace
}  // namespace qm::test
