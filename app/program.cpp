/*
 * Chooses how the game runs and returns the exit status. Run prefers a scenario, then a headless
 * loop, then a window; RunWindowed falls back to RunDemo when no display opens, and RunDemo hands
 * an altered copy of the options to RunScenario. RunScenario reads and parses the file before it
 * builds a session, so a bad file never starts the game. The session belongs to whichever path
 * runs the game and has to outlive the loop or runner working on it.
 */
#include "app/program.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "app/game_loop.h"
#include "app/game_session.h"
#include "app/printable_text.h"
#include "app/scenario/scenario_parser.h"
#include "app/scenario/scenario_runner.h"

namespace qm::app {

namespace {

constexpr int kUnavailable = 2;

SessionOptions SessionFrom(const RunOptions& options) {
    SessionOptions session;
    session.dataDir = options.dataDir;
    session.contentDir = options.contentDir;
    session.seed = options.seed;
    session.frameStats = options.frameStats;
    return session;
}

engine::WindowOptions WindowFrom(const RunOptions& options) {
    engine::WindowOptions window;
    window.title = "Quillmark";
    if (options.size) {
        window.width = options.size->width;
        window.height = options.size->height;
    }
    return window;
}

}  // namespace

std::filesystem::path Program::DemoDataDir(const RunOptions& options) {
    return options.dataDir / "demo";
}

std::filesystem::path Program::DemoShotsDir(const RunOptions& options) {
    return options.dataDir / "demo-shots";
}

int Program::Run(const RunOptions& options, std::ostream& out, std::ostream& err) {
    if (options.scenario) {
        return RunScenario(options, {}, out, err);
    }
    if (options.headless) {
        GameSession session(SessionFrom(options));
        LoopOptions loop;
        loop.frames = options.frames;
        return GameLoop(session, loop).Run();
    }
    return RunWindowed(options, out, err);
}

int Program::RunWindowed(const RunOptions& options, std::ostream& out, std::ostream& err) {
    // Reported as it stands when displayNamed is false; otherwise OpenDisplay gets this string for
    // its own reason.
    std::string error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (options.displayNamed) {
        SessionOptions windowed = SessionFrom(options);
        windowed.realClock = true;
        windowed.window = WindowFrom(options);
        GameSession session(std::move(windowed));
        if (session.OpenDisplay(error)) {
            LoopOptions loop;
            loop.frames = options.frames;
            loop.paceFrames = false;
            loop.firstFrameMark = options.firstFrameMark;
            return GameLoop(session, loop).Run();
        }
    }
    err << fmt::format("quillmark: no display to open a window on ({}): playing the demo instead", error)
        << std::endl;
    return RunDemo(options, out, err);
}

int Program::RunDemo(const RunOptions& options, std::ostream& out, std::ostream& err) {
    RunOptions demo = options;
    demo.scenario = options.contentDir / "demo" / "demo.scenario";
    // Keeps RunScenario from setting window options or the real clock.
    demo.window = false;
    // A fresh data dir each time, so the demo always begins at the consent window.
    demo.dataDir = DemoDataDir(options);
    std::error_code ignored;
    // dataDir has to point at the demo folder by now, or this would delete the player's own saves.
    // A failed removal is ignored and not reported.
    std::filesystem::remove_all(demo.dataDir, ignored);
    // Taken from options, not demo: demo.dataDir already ends in "demo", so the shots would land
    // inside the folder wiped on the next start.
    const std::filesystem::path shots = DemoShotsDir(options);
    out << fmt::format("demo: {}, screenshots (offscreen) into {}", demo.scenario->string(), shots.string())
        << std::endl;
    return RunScenario(demo, shots, out, err);
}

int Program::RunScenario(const RunOptions& options, const std::filesystem::path& shotsDir, std::ostream& out,
                         std::ostream& err) {
    const std::string file = options.scenario->string();
    std::ifstream in(*options.scenario, std::ios::binary);
    std::ostringstream text;
    std::error_code ec;
    // Some platforms open a folder as a stream without complaint, so it is checked separately; the
    // error_code form does not throw on a missing path.
    const bool folder = std::filesystem::is_directory(*options.scenario, ec);
    // Copying an empty file fails just like a failing read: the file's size tells them apart.
    if (!in || folder || (!(text << in.rdbuf()) && std::filesystem::file_size(*options.scenario, ec) != 0)) {
        err << fmt::format("quillmark: cannot read the scenario {}", PrintableText(file)) << std::endl;
        return kUnavailable;
    }
    if (text.str().empty()) {
        err << fmt::format("quillmark: the scenario {} is empty", PrintableText(file)) << std::endl;
        return kUnavailable;
    }
    const Scenario scenario = ScenarioParser::Parse(text.str());
    if (!scenario.errors.empty()) {
        // Every parse error is listed, as file:line: message, before giving up.
        for (const ScenarioError& e : scenario.errors) {
            err << fmt::format("{}:{}: {}", PrintableText(file), e.line, PrintableText(e.message))
                << std::endl;
        }
        return kUnavailable;
    }
    SessionOptions sessionOptions = SessionFrom(options);
    // Log conditions ask the session for its messages, so a scenario run captures them.
    sessionOptions.captureLog = true;
    if (options.window) {
        // The simulated clock stays, so a windowed run takes the same steps as a headless one; each
        // frame is drawn, unpaced. Real time trades that for the player's clock and sound.
        sessionOptions.window = WindowFrom(options);
        sessionOptions.realClock = options.realTime;
    }
    auto session = std::make_unique<GameSession>(sessionOptions);
    if (std::string error; !session->OpenDisplay(error)) {
        err << fmt::format("quillmark: cannot open a window ({}): running the scenario headless", error)
            << std::endl;
        // Without the reset, make_unique would build the second session while the first still
        // existed, since assignment destroys the old one last.
        session.reset();
        sessionOptions.window.reset();
        // realTime may have set this above; a run without a window goes back to the simulated
        // clock.
        sessionOptions.realClock = false;
        session = std::make_unique<GameSession>(sessionOptions);
    }
    out << fmt::format("scenario {} ({} steps)", file, CountSteps(scenario.steps)) << std::endl;
    ScenarioRunner runner(*session, out);
    runner.SetScreenshotFolder(shotsDir);
    return runner.Run(scenario.steps);
}

}  // namespace qm::app
