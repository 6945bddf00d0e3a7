/*
 * Runs the program in-process through Program::Run and checks its exit code, its two output
 * streams and the files it leaves behind. The fixture names a data and a content folder inside a
 * temp folder but creates neither; a test writes the scenario or content it needs, sets the
 * options and then calls Run. Exit code 0 stands for a run that passed, 1 for one that failed or
 * could not boot, and 2 for a scenario that could not be used. Without a scenario or a display,
 * Run turns to the demo under the content folder.
 */
#include "app/program.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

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
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Run reads it. Each call overwrites the same test.scenario, so a test can
        // hold only one such scenario at a time.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    void WriteContent(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = _options.contentDir / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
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
    // Step 1 would have stored a preference, so the absence of the database shows that it did not
    // run.
    EXPECT_FALSE(std::filesystem::exists(_options.dataDir / "preferences.sqlite3"));
}

TEST_F(ProgramTest, UnreadableOrEmptyScenarioExitsTwoSayingWhich) {
    // A folder passes an existence check yet has no text to read, so it must give the same message
    // as a missing file.
    std::filesystem::create_directories(_temp.path() / "folder.scenario");
    const struct {
        std::filesystem::path file;
        const char* said;
    } cases[] = {
        {_temp.path() / "missing.scenario", "cannot read the scenario"},
        {_temp.path() / "folder.scenario", "cannot read the scenario"},
        {WriteScenario(""), "is empty"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, since the first two expect the same text and a leftover message
        // would let the second pass wrongly.
        _err.str({});
        _options.scenario = c.file;
        EXPECT_EQ(Run(), 2) << c.file;
        EXPECT_NE(_err.str().find(c.said), std::string::npos) << _err.str();
    }
}

TEST_F(ProgramTest, ControlBytesOfAGarbageScenarioAreEscapedWhenEchoed) {
    // Each hex escape ends at the first character that is not a hex digit, here '[' and 'w', so
    // the scenario starts with byte 0x1b and has 0x07 just before "wipe".
    _options.scenario = WriteScenario("\x1b[2J\x07wipe\n");
    EXPECT_EQ(Run(), 2);
    const std::string said = _err.str() + _out.str();
    EXPECT_NE(said.find("\\x1b[2J\\x07wipe"), std::string::npos) << said;
    for (const char c : said) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the comparison
        // without the cast.
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << "raw byte " << int(c);
    }
}

// SDL cannot open a window on a video driver that does not exist, whatever displays the machine has.
class NoDisplay {
  public:
    NoDisplay() {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) {
            // Copied into a string because the pointer from getenv may be invalidated by the
            // setenv below.
            _old = old;
        }
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    }
    ~NoDisplay() {
        // An unset variable is different from one set to an empty text, so the optional records
        // which it was and the environment is put back exactly.
        if (_old) {
            setenv("SDL_VIDEODRIVER", _old->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }
    // A copy would restore the variable a second time, possibly while another guard still needs it
    // changed.
    NoDisplay(const NoDisplay&) = delete;
    NoDisplay& operator=(const NoDisplay&) = delete;

  private:
    std::optional<std::string> _old;
};

TEST_F(ProgramTest, WindowedScenarioWithoutADisplayRunsHeadlessAndSaysSo) {
    // Must be alive while Run executes; the old driver setting returns when the test ends.
    const NoDisplay noDisplay;
    _options.window = true;
    _options.scenario = WriteScenario("prefs set-int A 1\nexpect prefs-int A == 1\n");
    // The missing window costs only a notice on the error stream: the exit code still reflects the
    // scenario's own result.
    EXPECT_EQ(Run(), 0) << _out.str();
    EXPECT_NE(_err.str().find("cannot open a window"), std::string::npos) << _err.str();
    EXPECT_NE(_err.str().find("running the scenario headless"), std::string::npos) << _err.str();
}

// No scenario is set, so Run has to pick the demo by itself. The content written here is a build
// list with one scene holding one object, enough for the demo's start and expect steps.
TEST_F(ProgramTest, WithoutADisplayTheGamePlaysTheDemoIntoItsOwnDataDir) {
    const NoDisplay noDisplay;
    WriteContent("build.json", R"({"scenes": [{"name": "Main", "path": "scenes/Main.scene.json"}]})");
    WriteContent("scenes/Main.scene.json", R"({"objects": [{"id": 1, "name": "Thing"}]})");
    WriteContent("demo/demo.scenario",
                 "prefs set-int DemoRan 1\nstart\nexpect active //Thing\nscreenshot one.png\n");
    // Left by an earlier demo: the demo starts from nothing.
    std::filesystem::create_directories(Program::DemoDataDir(_options) / "stale");

    EXPECT_EQ(Run(), 0) << _out.str() << _err.str();
    EXPECT_NE(_err.str().find("playing the demo instead"), std::string::npos) << _err.str();
    const std::filesystem::path shot = Program::DemoShotsDir(_options) / "one.png";
    EXPECT_NE(_out.str().find(Program::DemoShotsDir(_options).string()), std::string::npos) << _out.str();
    // The bracketed number is the step's position: prefs, start and expect come first, which makes
    // the screenshot step 4.
    EXPECT_NE(_out.str().find("[4] screenshot one.png"), std::string::npos) << _out.str();
    EXPECT_TRUE(std::filesystem::is_regular_file(shot));
    EXPECT_FALSE(std::filesystem::exists(Program::DemoDataDir(_options) / "stale"));
    EXPECT_TRUE(std::filesystem::exists(Program::DemoDataDir(_options) / "preferences.sqlite3"));
}

TEST_F(ProgramTest, ADemoThatFailsExitsOne) {
    const NoDisplay noDisplay;
    // The demo has no start step, so the content folder needs no build.json for this expectation
    // to be reached and fail.
    WriteContent("demo/demo.scenario", "expect quit-requested\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(_out.str().find("FAILED at line 1"), std::string::npos) << _out.str();
}

// The content folder is never created, so there is nothing to boot from. The reason is looked for
// in the log file under the data folder, not in the output streams.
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
