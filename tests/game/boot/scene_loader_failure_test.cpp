#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_manager.h"
#include "tests/game/boot/loader_fixture.h"

namespace qm::test {
namespace {

// A request the engine cannot serve, made while A is the loaded content scene. Accepting it drops
// the progress of A's change at once.
struct FailureCase {
    const char* name;
    const char* scene;  // a scene asset, or null for a request without one
    bool showLoadingScreen;
    bool fadeScreen;
    Timeline expected;
    bool previousSceneStays;
    const char* error;
};

class SceneLoaderFailure : public LoaderFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SceneLoaderFailure, AbandonsTheChangeAndAcceptsTheNextRequest) {
    const FailureCase& c = GetParam();
    ChangeTo("A");
    Request(c.scene ? SceneAsset(c.scene) : nullptr, c.showLoadingScreen, c.fadeScreen);
    Run(240);
    EXPECT_EQ(timeline, c.expected);
    EXPECT_FALSE(loader->isLoading);
    EXPECT_EQ(Log().Count(c.error, engine::LogLevel::Error), 1u) << c.error;
    EXPECT_EQ(E().Scenes().IsLoaded("A"), c.previousSceneStays);
    EXPECT_EQ(loader->currentlyLoadedScene.Get(), c.previousSceneStays ? SceneAsset("A") : nullptr);

    timeline.clear();
    Request(SceneAsset("B"), true, true);
    Run(240);
    EXPECT_TRUE(E().Scenes().IsLoaded("B"));
    EXPECT_FALSE(E().Scenes().IsLoaded("A"));
    EXPECT_EQ(E().Scenes().ActiveScene()->Name(), "B");
    EXPECT_EQ(loader->currentlyLoadedScene.Get(), SceneAsset("B"));
    EXPECT_EQ(timeline.back(), std::make_pair(152, std::string("B loaded")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderFailure,
    ::testing::Values(
        // Caught from the build list before anything is unloaded.
        FailureCase{"NotInTheBuildList",
                    "Ghost",
                    true,
                    true,
                    {{0, "fade out 0.5 alpha 1"},
                     {0, "loading screen on"},
                     {0, "progress 0"},
                     {30, "loading screen off"},
                     {30, "fade in 0.5 alpha 0"}},
                    true,
                    "Scene \"Ghost\" could not be loaded; the scene change was abandoned."},
        FailureCase{"NotInTheBuildListWithoutFlags",
                    "Ghost",
                    false,
                    false,
                    {{0, "progress 0"}},
                    true,
                    "Scene \"Ghost\" could not be loaded; the scene change was abandoned."},
        FailureCase{"NoSceneAtAll",
                    nullptr,
                    true,
                    false,
                    {{0, "loading screen on"}, {0, "progress 0"}, {30, "loading screen off"}},
                    true,
                    "Scene \"(none)\" could not be loaded; the scene change was abandoned."},
        // Refused content shows as soon as it has been read; A is being unloaded by then.
        FailureCase{"RefusedContent",
                    "Broken",
                    true,
                    true,
                    {{0, "fade out 0.5 alpha 1"},
                     {0, "loading screen on"},
                     {0, "progress 0"},
                     {30, "A not loaded"},
                     {31, "A disabled"},
                     {31, "loading screen off"},
                     {31, "fade in 0.5 alpha 0"},
                     {31, "progress 0.9"}},
                    false,
                    "Scene \"Broken\" could not be loaded; the scene change was abandoned."}),
    [](const auto& tc) { return std::string(tc.param.name); });

// With a fallback authored, a refused scene never leaves the player without a content scene: the
// change goes on to the fallback, under the same loading screen, and says there that the level could
// not be opened. A refused fallback itself is simply abandoned, so nothing loops.
TEST_F(LoaderFixture, ARefusedSceneFallsBackAndTellsThePlayer) {
    engine::SceneObject& notice = E().Scenes().GetSceneByName("Managers")->CreateObject("OpenFailedNotice");
    notice.SetActive(false);
    loader->fallbackScene.Reset(SceneAsset("A"));
    loader->openFailedNotice.Reset(&notice);
    ChangeTo("B");
    Request(SceneAsset("Broken"), true, true);
    for (int i = 0; i < 600 && (loader->isLoading || !E().Scenes().IsLoaded("A")); ++i) {
        Run(1);
    }
    EXPECT_TRUE(E().Scenes().IsLoaded("A"));
    EXPECT_FALSE(E().Scenes().IsLoaded("B"));
    EXPECT_EQ(loader->currentlyLoadedScene.Get(), SceneAsset("A"));
    EXPECT_EQ(E().Scenes().ActiveScene()->Name(), "A");
    EXPECT_EQ(Log().Count("Scene \"Broken\" could not be loaded", engine::LogLevel::Error), 1u);
    EXPECT_TRUE(notice.IsLive());
    EXPECT_EQ(std::count_if(timeline.begin(), timeline.end(),
                            [](const auto& e) { return e.second == "scene ready"; }),
              1)
        << "scene ready is raised once, for the fallback";
    Run(static_cast<int>(loader->noticeSeconds * 60) + 2);
    EXPECT_FALSE(notice.IsLive());

    loader->fallbackScene.Reset(SceneAsset("Broken"));
    Request(SceneAsset("Broken"), true, true);
    Run(240);
    EXPECT_FALSE(loader->isLoading);
    EXPECT_EQ(Log().Count("Scene \"Broken\" could not be loaded", engine::LogLevel::Error), 2u);
}

}  // namespace
}  // namespace qm::test
