#include "app/program.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "game/register_types.h"
#include "tests/support/temp_dir.h"

namespace qm::app {
namespace {

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game::RegisterTypes();
        _options.dataDir = _temp.path() / "data";
        _options.contentDir = _temp.path() / "content";
    }
    std::filesystem::path WriteScenario(const std::string& text) {
        std::filesystem::path file = _temp.path() / "test.scenario";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    int Run() { return Program::Run(_options, _out, _err); }

    test::TempDir _temp;
    RunOptions _options;
    std::ostringstream _out, _err;
};

TEST_F(ProgramTest, PassingScenarioExitsZero) {
    _options.scenario = WriteScenario("prefs set-int A 1\nexpect prefs-int A == 1\n");
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(_out.str().find("scenario passed: 2 steps"), std::string::npos) << _out.str();
}

TEST_F(ProgramTest, FailedExpectationExitsOne) {
    _options.scenario = WriteScenario("expect quit-requested\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(_out.str().find("FAILED at line 1"), std::string::npos) << _out.str();
}

TEST_F(ProgramTest, MalformedScenarioExitsTwoNamingEveryBadLineAndRunsNothing) {
    _options.scenario = WriteScenario("prefs set-int Ran 1\nframes many\nexpect\n");
    EXPECT_EQ(Run(), 2);
    const std::string file = _options.scenario->string();
    EXPECT_NE(_err.str().find(file + ":2: frames: "), std::string::npos) << _err.str();
    EXPECT_NE(_err.str().find(file + ":3: expect: "), std::string::npos) << _err.str();
    EXPECT_EQ(_out.str().find("[1]"), std::string::npos) << _out.str();
    EXPECT_FALSE(std::filesystem::exists(_options.dataDir / "preferences.sqlite3"));
}

TEST_F(ProgramTest, UnreadableScenarioExitsTwo) {
    _options.scenario = _temp.path() / "missing.scenario";
    EXPECT_EQ(Run(), 2);
    EXPECT_NE(_err.str().find("cannot read the scenario"), std::string::npos) << _err.str();
}

TEST_F(ProgramTest, WindowIsNotAvailableYet) {
    _options.window = true;
    EXPECT_EQ(Run(), 2);
    EXPECT_NE(_err.str().find("not available in this build: window"), std::string::npos) << _err.str();
}

TEST_F(ProgramTest, HeadlessRunThatCannotBootExitsOneAndLogsWhy) {
    _options.headless = true;
    _options.frames = 10;
    EXPECT_EQ(Run(), 1);
    std::ifstream log(_options.dataDir / "logs" / "quillmark.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("The game could not start: "), std::string::npos) << text.str();
}

}  // namespace
}  // namespace qm::app
