// The overview command on the shipped content: a level drawn from above with its course marked,
// its section in the folder's index, a course drawn once however many entries use it, and the scene
// as it was afterwards.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_session.h"
#include "app/scenario/scenario_parser.h"
#include "app/scenario/scenario_runner.h"
#include "engine/render/pixel_image.h"
#include "engine/ui/canvas.h"
#include "game/register_types.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

// Drives scenarios against the game's real content with one session and one runner per test. State
// carries over between Run calls, so a later scenario continues in the scene an earlier one
// loaded, and the output of all of them gathers in _out.
class LevelOverviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game::RegisterTypes();
        app::SessionOptions options;
        options.dataDir = _temp.path() / "data";
        options.contentDir = QM_CONTENT_DIR;
        options.logToTerminal = false;
        // Keeps the terminal quiet while the session still captures its log.
        options.captureLog = true;
        _session = std::make_unique<app::GameSession>(options);
        _runner = std::make_unique<app::ScenarioRunner>(*_session, _out);
    }

    // Parse errors are recorded as test failures without stopping, so a typo in a scenario shows
    // up with its line number and not only as an odd exit code. The result is the runner's: 0 when
    // the steps passed, 1 when one failed.
    int Run(const std::string& text) {
        const app::Scenario scenario = app::ScenarioParser::Parse(text);
        for (const app::ScenarioError& e : scenario.errors) {
            ADD_FAILURE() << "line " << e.line << ": " << e.message;
        }
        return _runner->Run(scenario.steps);
    }

    // Counts only canvases that are live, so one that was switched off and not switched back on
    // changes the number.
    size_t LiveCanvases() {
        size_t count = 0;
        _session->GetEngine().ForEachObject(
            [&](engine::SceneObject& o) { count += o.Find<engine::Canvas>() && o.IsLive() ? 1 : 0; });
        return count;
    }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Builds the steps that load a parking level by day. The data asset is set before the load
    // event is raised, so the choice is in place when loading begins. The two waits matter to what
    // follows: first for the loader to finish, then for the game manager to have its car. The
    // level is counted from 0, so 1 is what the index calls level 2.
    static std::string LoadLevel(int level) {
        return "set asset:data/DataController SelectedGameMode Parking\n"
               "set asset:data/DataController SelectedWeatherMode Day\n"
               "set asset:data/DataController CurrentLevel " +
               std::to_string(level) +
               "\n"
               "raise asset:channels/LoadScene asset:scenes/ParkingDay false false\n"
               "wait-until field //SceneLoader SceneLoader isLoading == false timeout 10\n"
               "wait-until field //GameManager GameManager _currentCar != null timeout 5\n";
    }

    // Members are destroyed in reverse order: the runner goes before the stream and the session it
    // was given, and the temp folder goes last, after the session whose data lies inside it.
    TempDir _temp;
    std::unique_ptr<app::GameSession> _session;
    std::ostringstream _out;
    std::unique_ptr<app::ScenarioRunner> _runner;
};

TEST_F(LevelOverviewTest, DrawsTheLevelWithItsCourseAndIndexesItOnce) {
    const std::filesystem::path folder = _temp.path() / "levels";
    // Consent is stored before start, and the test then waits until the menu has finished loading.
    ASSERT_EQ(Run("prefs set-int PrivacyPolicyConsent 1\nstart\n"
                  "wait-until scene MainMenu loaded timeout 10\n"
                  "wait-until field //SceneLoader SceneLoader isLoading == false timeout 5\n"),
              0)
        << _out.str();
    // Only the menu is loaded at this point, so there is no level to draw and the step must fail
    // with a reason.
    EXPECT_EQ(Run("overview " + (folder / "menu.png").string() + "\n"), 1);
    EXPECT_NE(_out.str().find("seen: no gameplay scene is loaded"), std::string::npos) << _out.str();

    ASSERT_EQ(Run(LoadLevel(1)), 0) << _out.str();
    // Taken before drawing, to show afterwards that any interface hidden for the picture was put
    // back.
    const size_t canvases = LiveCanvases();
    ASSERT_EQ(Run("overview " + (folder / "a.png").string() + "\n"), 0) << _out.str();
    EXPECT_EQ(LiveCanvases(), canvases) << "the interface is back as it was";
    // The same level again, in a fresh copy of the scene: its course is not drawn twice.
    ASSERT_EQ(Run(LoadLevel(1) + "overview " + (folder / "b.png").string() + "\n"), 0) << _out.str();
    // The command succeeds without writing a picture; the repeat appears only as a second section
    // in the index, checked below.
    EXPECT_FALSE(std::filesystem::exists(folder / "b.png"));

    const std::string png = Read(folder / "a.png");
    engine::PixelImage image;
    std::string error;
    ASSERT_TRUE(engine::DecodeImage(std::vector<uint8_t>(png.begin(), png.end()), image, error)) << error;
    EXPECT_EQ(image.width, 960);
    EXPECT_EQ(image.height, 540);
    // The marks are there: pixels of the path's yellow and the spawn point's blue.
    size_t yellow = 0;
    size_t blue = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            // Ranges are used instead of exact colours so that slight blending still counts:
            // yellow needs high red, green between 190 and 230 and little blue. The minimum counts
            // below are small beside the picture's 960 x 540 = 518,400 pixels.
            yellow += p[0] > 230 && p[1] > 190 && p[1] < 230 && p[2] < 60 ? 1 : 0;
            blue += p[0] < 60 && p[1] > 100 && p[1] < 130 && p[2] > 230 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 500u);
    EXPECT_GT(blue, 300u);

    const std::string index = Read(folder / "README.md");
    EXPECT_NE(index.find("tools/overview/levels.scenario"), std::string::npos) << "says how to make it again";
    // CurrentLevel was set to 1, which the heading shows as level 2.
    const size_t first = index.find("## ParkingDay, level 2\n\nObjective: \"");
    ASSERT_NE(first, std::string::npos) << index;
    EXPECT_NE(index.find("![ParkingDay, level 2](a.png)", first), std::string::npos) << index;
    // Starts one character past the first heading, or the search would find that same heading
    // again. The link to a.png is then looked for from the second heading onwards, so the first
    // section cannot satisfy it.
    const size_t second = index.find("## ParkingDay, level 2", first + 1);
    ASSERT_NE(second, std::string::npos) << index;
    EXPECT_NE(index.find("The same course as [a.png](a.png)", second), std::string::npos) << index;
}

}  // namespace
}  // namespace qm::test
