/*
 * Tests how a whole run of the program ends or falls back. The signal tests fork and execute the
 * real binary, follow its output through a pipe until it reaches a long wait, send the signal and
 * poll for its exit status. The display test instead calls Program::Run inside the test process,
 * so it changes the environment through a guard that restores it. Both rest on the same small
 * content folder, to which each test adds its own demo scenario.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "app/program.h"
#include "game/register_types.h"
#include "tests/support/temp_dir.h"

namespace qm::app {
namespace {

// Sets environment variables for one test and puts the old values back after.
class Environment {
  public:
    void Set(const char* name, const char* value) {
        // The old value is copied into a string before the change, because setenv may invalidate
        // the pointer getenv returned. An empty optional records that the variable was not set,
        // which differs from being set to an empty text.
        const char* old = std::getenv(name);
        _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        // Undone newest first, so a name set twice ends at its first value. With X unset, Set to 1
        // and then to 2 saves "unset" and "1"; going backwards puts back 1 and then unsets X.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

// Lays out a game with one scene and points the options at it. Tests either pass the options to
// Program::Run or hand the two folders to the child on its command line.
class RunTest : public testing::Test {
  protected:
    void SetUp() override {
        game::RegisterTypes();
        _options.dataDir = _temp.path() / "data";
        _options.contentDir = _temp.path() / "content";
        Write("build.json", R"({"scenes": [{"name": "Main", "path": "scenes/Main.scene.json"}]})");
        Write("scenes/Main.scene.json", R"({"objects": [{"id": 1, "name": "Thing"}]})");
    }
    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = _options.contentDir / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    test::TempDir _temp;
    RunOptions _options;
};

struct StopCase {
    const char* name;
    bool window;  // a windowed scenario run; otherwise the demo, played for want of a display
    int signal;
    // The exit status expected: 128 + 15 = 143 for SIGTERM, 128 + 2 = 130 for SIGINT.
    int status;
};

class StopSignalTest : public RunTest, public testing::WithParamInterface<StopCase> {};

// The real program runs as a child: it prints its steps into a pipe, and once it is inside a very
// long wait (past a drawn frame, so the video system is up) it gets the signal and must end by itself,
// soon, with 128 + the signal.
TEST_P(StopSignalTest, ARunStopsPromptlyWithTheConventionalStatus) {
    const StopCase& c = GetParam();
    const std::string steps = "start\nframes 2\nscreenshot a.png\nwait 100000\n";
    const std::string scenario = (_temp.path() / "long.scenario").string();
    std::ofstream(scenario) << steps;
    // The same steps serve as the demo, so both kinds of run print the same text to wait for.
    Write("demo/demo.scenario", steps);
    const std::string data = _options.dataDir.string();
    const std::string content = _options.contentDir.string();

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        // Done after the fork, so the test process keeps its own display variables.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (c.window) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            execl(QM_QUILLMARK, QM_QUILLMARK, "--scenario", scenario.c_str(), "--window", "--data-dir",
                  data.c_str(), "--content", content.c_str(), static_cast<char*>(nullptr));
        } else {
            unsetenv("SDL_VIDEODRIVER");
            execl(QM_QUILLMARK, QM_QUILLMARK, "--data-dir", data.c_str(), "--content", content.c_str(),
                  static_cast<char*>(nullptr));
        }
        // Reached only if execl failed. _exit skips the exit handlers copied from the test
        // process; the pipe then closes and the parent's check for the wait step fails.
        _exit(127);
    }
    // While the parent held this end open, read would never report end of file, and a child that
    // died early would hang the loop below.
    close(fds[1]);
    std::string seen;
    char buffer[256];
    ssize_t n = 0;
    // A read may stop in the middle of the text, so the search covers everything gathered so far.
    while (seen.find("wait 100000") == std::string::npos && (n = read(fds[0], buffer, sizeof buffer)) > 0) {
        seen.append(buffer, static_cast<size_t>(n));
    }
    ASSERT_NE(seen.find("wait 100000"), std::string::npos) << seen;
    // Seeing the step printed does not prove the wait is under way, so the child gets a moment to
    // settle into it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child, c.signal);

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    pid_t done = 0;
    // WNOHANG makes waitpid return 0 while the child runs, so a child that ignores the signal
    // cannot block the test past the deadline.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Closed only after the polling: a child still printing into a pipe without a reader would be
    // ended by SIGPIPE, which would spoil the status.
    close(fds[0]);
    if (done == 0) {
        // SIGKILL cannot be caught, so the blocking waitpid that follows returns and leaves no
        // zombie.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the run went on after the signal";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not by stopping";
    EXPECT_EQ(WEXITSTATUS(status), c.status);
}

INSTANTIATE_TEST_SUITE_P(Runs, StopSignalTest,
                         testing::Values(StopCase{"WindowedScenarioTerm", true, SIGTERM, 143},
                                         StopCase{"WindowedScenarioInt", true, SIGINT, 130},
                                         StopCase{"DemoWithoutADisplayInt", false, SIGINT, 130},
                                         StopCase{"DemoWithoutADisplayTerm", false, SIGTERM, 143}),
                         [](const testing::TestParamInfo<StopCase>& param) { return param.param.name; });

// A DISPLAY that names no server is no display: the game says so and plays the demo.
TEST_F(RunTest, ADisplayNoServerAnswersIsSaidAndTheDemoPlays) {
    // With the two other variables cleared, DISPLAY is the one left to name a display. The old
    // values return when env goes out of scope, even if the test fails.
    Environment env;
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("DISPLAY", ":4093");
    _options.displayNamed = true;
    _options.frames = 30;
    Write("demo/demo.scenario", "start\nexpect active //Thing\n");
    std::ostringstream out, err;
    EXPECT_EQ(Program::Run(_options, out, err), 0) << out.str() << err.str();
    EXPECT_NE(err.str().find("no display server answers (DISPLAY=:4093"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("playing the demo instead"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("scenario passed"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace qm::app
