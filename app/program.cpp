#include "app/program.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/game_session.h"
#include "app/headless_loop.h"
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
    return session;
}

}  // namespace

int Program::Run(const RunOptions& options, std::ostream& out, std::ostream& err) {
    if (options.window) {
        err << "quillmark: not available in this build: window" << std::endl;
        return kUnavailable;
    }
    if (options.scenario) {
        return RunScenario(options, out, err);
    }
    GameSession session(SessionFrom(options));
    LoopOptions loop;
    loop.frames = options.frames;
    loop.announceNoWindow = !options.headless;
    return HeadlessLoop(session, loop).Run();
}

int Program::RunScenario(const RunOptions& options, std::ostream& out, std::ostream& err) {
    const std::string file = options.scenario->string();
    std::ifstream in(*options.scenario, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        err << fmt::format("quillmark: cannot read the scenario {}", file) << std::endl;
        return kUnavailable;
    }
    const Scenario scenario = ScenarioParser::Parse(text.str());
    if (!scenario.errors.empty()) {
        for (const ScenarioError& e : scenario.errors) {
            err << fmt::format("{}:{}: {}", file, e.line, e.message) << std::endl;
        }
        return kUnavailable;
    }
    GameSession session(SessionFrom(options));
    out << fmt::format("scenario {} ({} steps)", file, scenario.steps.size()) << std::endl;
    return ScenarioRunner(session, out).Run(scenario.steps);
}

}  // namespace qm::app
