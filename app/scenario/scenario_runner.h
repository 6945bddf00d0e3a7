#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/scenario/level_overview.h"
#include "app/scenario/step.h"
#include "app/scenario/variables.h"

namespace qm::app {

class GameSession;

// Runs parsed steps against a game session, printing each step as it starts. Stops at the first step
// that fails, printing its line, what it expected and what it saw.
class ScenarioRunner {
  public:
    ScenarioRunner(GameSession& session, std::ostream& out) : _session(session), _out(out) {}

    // Where relative `screenshot` files go; empty: the working folder.
    void SetScreenshotFolder(std::filesystem::path folder) { _shotsFolder = std::move(folder); }

    // 0 when every step passed, 1 at the first failed one, 128 + the signal when SIGINT or SIGTERM
    // stopped it between two frames.
    int Run(const std::vector<Step>& steps);

    // Simulated seconds of one headless frame.
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // Whole frames covering `seconds` of simulated time (rounded up).
    static int64_t FramesFor(double seconds);

  private:
    struct Failure {
        std::string expected;  // the condition, when the step checked one
        std::string seen;      // what was seen, or the error
    };
    int RunSteps(const std::vector<Step>& steps);
    // Runs a block with the variables it sees; false at the first failed step, which is reported.
    bool RunBlock(const std::vector<Step>& steps, Variables& variables);
    // One command, echoed; false (and the failure reported) when it fails.
    bool RunOne(const Step& step);
    // Reports a step that failed before it could run (a value that did not fit its line).
    bool Refuse(int line, const std::string& text, const std::string& seen);
    // The words of a line as it stands with the variables' values now, or an error.
    std::optional<std::vector<Token>> WordsNow(int line, const std::string& source,
                                               const Variables& variables);
    // The value a `let` binds: its text, or the field it reads.
    std::optional<std::string> LetValue(const Step& step, const Variables& variables);
    // Empty `seen` means the step passed.
    Failure Execute(const Step& step);
    Failure RunFrames(int64_t frames);
    // `seconds` of game time: whole simulated frames, or on the real clock as long as it takes.
    Failure RunSeconds(double seconds);
    // Whether `seconds` have gone by after `frames` frames begun at real time `since`.
    bool Elapsed(int64_t frames, double seconds, double since) const;
    Failure WaitUntil(const Step& step);
    Failure Start();
    // A press and release at the widget's centre, handled at once.
    Failure Click(const std::string& path);
    // Hands the player car to an AutopilotDriver along the level's solution path, backing along its
    // reverse legs, or straight to the object at `path`; returns at once while the car drives on in
    // later frames.
    Failure Autopilot(const std::string& path);
    Failure Screenshot(const std::string& file);
    // The playing level from above with its course drawn over it, and its section in the folder's
    // README.md.
    Failure Overview(const std::string& file);
    std::filesystem::path ShotPath(const std::string& file) const;
    // The ads commands: fill, latency, a forced failure, closing or earning the advertisement on screen.
    Failure Advertising(const Step& step);
    // One frame; paced to the wall clock when `pace` (or the session runs on the real clock), so
    // a frame lasts as long as it says.
    void Frame(bool pace = false);
    // Hands the game to the person at the window: frames at the real pace, their keys, pointer and
    // pad driving, no scripted input or autopilot, until the window is closed or `seconds` (0: no
    // limit) have passed.
    Failure Play(double seconds);

    GameSession& _session;
    std::ostream& _out;
    std::filesystem::path _shotsFolder;
    std::chrono::steady_clock::time_point _nextFrame{};
    size_t _ran = 0;
    std::unique_ptr<LevelOverview> _overview;
};

}  // namespace qm::app
