/*
 * Executes parsed scenario steps in order against a game session and turns the outcome into a
 * process exit code. Run catches a stop signal around RunSteps; RunBlock walks a block, calling
 * itself for the bodies of for and table steps, and hands plain commands through RunOne to
 * Execute, which picks the action by step kind. A failure travels as a Failure with text in seen
 * until it is printed, then as a plain false that ends the enclosing blocks. Lines that use
 * variables are expanded and parsed when they are reached, so they see the values bound by then.
 * Waiting and playing steps run the engine through Frame, which looks for a stop signal before
 * each frame.
 */
#include "app/scenario/scenario_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <fmt/format.h>

#include "app/game_session.h"
#include "app/printable_text.h"
#include "app/scenario/condition_evaluator.h"
#include "app/scenario/object_lookup.h"
#include "app/scenario/reflected_access.h"
#include "app/scenario/scenario_parser.h"
#include "app/stop_signals.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/ui_system.h"
#include "game/gameplay/autopilot_driver.h"
#include "game/gameplay/car_access.h"
#include "game/gameplay/solution_path.h"
#include "packages/ads/ad_network.h"

namespace qm::app {

namespace {

std::string Unavailable(const char* part) {
    return fmt::format("not available in this build: {}", part);
}

}  // namespace

// The division gives frames and ceil rounds a started one up: 0.51 s is 30.6 frames, so 31. Zero
// or negative seconds give no positive count, and RunFrames then runs nothing.
int64_t ScenarioRunner::FramesFor(double seconds) {
    // A hair below a whole frame count is that count: 0.5 s is 30 frames even if 0.5 × 60 rounds up.
    return static_cast<int64_t>(std::ceil(seconds / kFrameSeconds - 1e-6));
}

namespace {

// Thrown from between two frames when the process is asked to stop; caught in Run.
struct Interrupted {};

// Throwing lets a stop leave nested blocks and wait loops in one go, without a special return
// value in each of them.
void StopIfAsked() {
    if (StopSignals::Received() != 0) {
        throw Interrupted{};
    }
}

}  // namespace

int ScenarioRunner::Run(const std::vector<Step>& steps) {
    // Declared outside the try so that it is still alive in the handler, which asks for the signal
    // number after the steps have unwound.
    const StopSignals signals;
    try {
        return RunSteps(steps);
    } catch (const Interrupted&) {
        const int signal = StopSignals::Received();
        _out << fmt::format("scenario stopped by signal {}", signal) << std::endl;
        _session.GetEngine().GetLog().Info(fmt::format("Stopped by signal {}", signal));
        // Follows the shell convention for a process ended by a signal: SIGINT (2) gives 130 and
        // SIGTERM (15) gives 143, both distinct from the 1 of a failed step.
        return 128 + signal;
    }
}

// The variables live for one run and the counter restarts with it. The counter grows with each
// execution, not with each line: a for over 0..3 with two plain steps in its body adds 1 for the
// header and 6 for the rounds, 7 in all. An empty list passes with 0 steps.
int ScenarioRunner::RunSteps(const std::vector<Step>& steps) {
    Variables variables;
    _ran = 0;
    if (!RunBlock(steps, variables)) {
        return 1;
    }
    _out << fmt::format("scenario passed: {} steps", _ran) << std::endl;
    return 0;
}

bool ScenarioRunner::RunOne(const Step& step) {
    StopIfAsked();
    ++_ran;
    // Printed and flushed before the step executes, so if the step hangs or brings the process
    // down, its line is the last one in the output.
    _out << fmt::format("[{}] {}", step.line, PrintableText(step.text)) << std::endl;
    const Failure failure = Execute(step);
    // Only seen decides between pass and failure. A step that fails has to put text there; filling
    // expected alone would count as a pass.
    if (failure.seen.empty()) {
        return true;
    }
    _out << fmt::format("FAILED at line {}: {}\n", step.line, PrintableText(step.text));
    if (!failure.expected.empty()) {
        _out << fmt::format("  expected: {}\n", PrintableText(failure.expected));
    }
    _out << fmt::format("  seen: {}", PrintableText(failure.seen)) << std::endl;
    return false;
}

// The result is always false, so RunBlock can report and leave in one statement. Callers that
// return an optional ignore it and give back nullopt.
bool ScenarioRunner::Refuse(int line, const std::string& text, const std::string& seen) {
    _out << fmt::format("FAILED at line {}: {}\n  seen: {}", line, PrintableText(text), PrintableText(seen))
         << std::endl;
    return false;
}

// Values are substituted before the line is split, so the tokens are cut from the final text. An
// expansion error is shown with the source as written, a splitting error with the expanded text,
// since that is what could not be split. On nullopt the failure is already printed and the caller
// must not report it again.
std::optional<std::vector<Token>> ScenarioRunner::WordsNow(int line, const std::string& source,
                                                           const Variables& variables) {
    const Expanded expanded = ExpandVariables(source, variables);
    if (!expanded.error.empty()) {
        Refuse(line, source, expanded.error);
        return std::nullopt;
    }
    LexedLine lexed = LexLine(expanded.text);
    if (!lexed.error.empty()) {
        Refuse(line, expanded.text, lexed.error);
        return std::nullopt;
    }
    // A member of a local is not moved implicitly on return; without std::move the whole token
    // vector would be copied.
    return std::move(lexed.tokens);
}

// A nullopt means the failure is already printed. The step is counted and echoed only once the
// line has parsed, so a malformed let shows up as a failure alone.
std::optional<std::string> ScenarioRunner::LetValue(const Step& step, const Variables& variables) {
    const std::optional<std::vector<Token>> words = WordsNow(step.line, step.source, variables);
    if (!words) {
        return std::nullopt;
    }
    ScenarioParser::LetLine let;
    try {
        let = ScenarioParser::ParseLetLine(*words);
    } catch (const ScenarioSyntaxError& e) {
        Refuse(step.line, step.source, e.message);
        return std::nullopt;
    }
    ++_ran;
    _out << fmt::format("[{}] {}", step.line, PrintableText(let.text)) << std::endl;
    // A literal value returns before the running check, so a let with plain text works ahead of
    // start; only reading a field needs a running game.
    if (let.value) {
        return let.value->text;
    }
    if (!_session.IsRunning()) {
        Refuse(step.line, let.field.text, "the game is not running (add start)");
        return std::nullopt;
    }
    ReflectedAccess access(_session.GetEngine());
    const Condition& c = let.field;
    // A component field needs object path, type and field name. Any other kind is looked up as an
    // asset field, which leaves type unused.
    const FieldLookup lookup = c.kind == ConditionKind::Field
                                   ? access.ComponentField(c.subject, c.type, c.field)
                                   : access.AssetField(c.subject, c.field);
    if (!lookup.slot) {
        Refuse(step.line, let.field.text, lookup.error);
        return std::nullopt;
    }
    const engine::JsonValue value = access.Read(*lookup.slot);
    // A string is bound as its bare characters, without JSON quotes, so it can be put into a later
    // line as plain text. Other values are bound as their JSON form, so a boolean becomes true or
    // false.
    const std::string text = value.IsString() ? value.string : engine::WriteJson(value);
    _out << fmt::format("  {} = {}", let.name, PrintableText(text)) << std::endl;
    return text;
}

// The same Variables object is passed down through nested blocks, so inner steps see outer names.
// A false result means the failing step has already been printed; the for and table cases then add
// which round or row it was, innermost block first. If a stop signal throws out of a body, the
// matching Pop is skipped, and the variables are discarded together with RunSteps.
bool ScenarioRunner::RunBlock(const std::vector<Step>& steps, Variables& variables) {
    for (const Step& step : steps) {
        // Let, for and table lines do not go through RunOne, so this check keeps a long stretch of
        // them responsive to a stop signal.
        StopIfAsked();
        switch (step.kind) {
            case StepKind::Deferred: {
                const Expanded expanded = ExpandVariables(step.source, variables);
                if (!expanded.error.empty()) {
                    return Refuse(step.line, step.source, expanded.error);
                }
                // The original line number goes along, so echo and errors point at the scenario
                // file even though the text has just been rebuilt.
                ScenarioParser::LineResult line = ScenarioParser::ParseLine(expanded.text, step.line);
                if (!line.error.empty()) {
                    return Refuse(step.line, expanded.text, line.error);
                }
                // A line may parse without error and still hold no step; it then passes silently.
                // A step goes to RunOne, not back to RunBlock, so if it were a block or a let,
                // Execute would refuse it.
                if (line.step && !RunOne(*line.step)) {
                    return false;
                }
                break;
            }
            case StepKind::Let: {
                const std::optional<std::string> value = LetValue(step, variables);
                if (!value) {
                    return false;
                }
                variables.Set(step.name, *value);
                break;
            }
            case StepKind::For: {
                // The header is expanded once, before the first round, so changing a variable
                // inside the body does not move the bounds of the loop already running.
                const std::optional<std::vector<Token>> words = WordsNow(step.line, step.source, variables);
                if (!words) {
                    return false;
                }
                ScenarioParser::ForHeader header;
                try {
                    header = ScenarioParser::ParseForHeader(*words);
                } catch (const ScenarioSyntaxError& e) {
                    return Refuse(step.line, step.source, e.message);
                }
                ++_ran;
                _out << fmt::format("[{}] for {} in {}..{}: {} round(s)", step.line, header.name, header.from,
                                    header.to, std::max<int64_t>(header.to - header.from, 0))
                     << std::endl;
                // The upper bound is exclusive: 0..3 runs rounds 0, 1 and 2. With 3..3 or 5..3 the
                // body never runs and the step passes, which is why the count printed above is
                // clamped to 0 instead of showing -2.
                for (int64_t i = header.from; i < header.to; ++i) {
                    _out << fmt::format("[{}] {} = {}", step.line, header.name, i) << std::endl;
                    // Each round gets its own scope, removed after the body and before the result
                    // is looked at, so pushes and pops stay balanced whether the round passed or
                    // failed.
                    variables.Push();
                    variables.Set(header.name, std::to_string(i));
                    const bool passed = RunBlock(step.body, variables);
                    variables.Pop();
                    if (!passed) {
                        _out << fmt::format("  in the round {} = {} of the for at line {}", header.name, i,
                                            step.line)
                             << std::endl;
                        return false;
                    }
                }
                break;
            }
            case StepKind::Table: {
                ++_ran;
                _out << fmt::format("[{}] {}: {} row(s)", step.line, PrintableText(step.text),
                                    step.rows.size())
                     << std::endl;
                for (const Step::Row& row : step.rows) {
                    // A row is expanded when its turn comes and before its own scope is pushed, so
                    // it cannot refer to its own columns or to those of the previous row. A
                    // malformed row therefore fails only after the rows above it have run.
                    const std::optional<std::vector<Token>> values =
                        WordsNow(row.line, row.source, variables);
                    if (!values) {
                        return false;
                    }
                    // The loop below indexes the values by column, so a short row has to be
                    // refused here. A row with too many values is refused as well, not cut down.
                    if (values->size() != step.columns.size()) {
                        return Refuse(row.line, row.source,
                                      fmt::format("a row of {} value(s) for {} column(s)", values->size(),
                                                  step.columns.size()));
                    }
                    std::string described;
                    variables.Push();
                    for (size_t c = 0; c < step.columns.size(); ++c) {
                        variables.Set(step.columns[c], (*values)[c].text);
                        // Builds a label such as "speed = 3, gear = 1" for columns speed and gear.
                        // It is kept beyond the echo because the failure message after the body
                        // uses it again.
                        described +=
                            fmt::format("{}{} = {}", c ? ", " : "", step.columns[c], (*values)[c].text);
                    }
                    _out << fmt::format("[{}] {}", row.line, PrintableText(described)) << std::endl;
                    const bool passed = RunBlock(step.body, variables);
                    variables.Pop();
                    if (!passed) {
                        _out << fmt::format("  in the row at line {}: {}", row.line, PrintableText(described))
                             << std::endl;
                        return false;
                    }
                }
                break;
            }
            default:
                if (!RunOne(step)) {
                    return false;
                }
                break;
        }
    }
    return true;
}

ScenarioRunner::Failure ScenarioRunner::Start() {
    if (_session.IsRunning()) {
        return {{}, "the game is already running (use restart)"};
    }
    std::string error;
    if (!_session.Start(error)) {
        return {{}, "the game could not start: " + error};
    }
    return {};
}

// Running is checked once, before the loop. A count of zero or less passes without a frame.
ScenarioRunner::Failure ScenarioRunner::RunFrames(int64_t frames) {
    if (!_session.IsRunning()) {
        return {{}, "the game is not running (add start)"};
    }
    for (int64_t i = 0; i < frames; ++i) {
        Frame();
    }
    return {};
}

// On the simulated clock the time becomes a fixed number of frames, 0.5 s being 30, so the result
// does not depend on the machine's speed. On the real clock the number of frames varies, and the
// last one may end a little past the requested time.
ScenarioRunner::Failure ScenarioRunner::RunSeconds(double seconds) {
    if (!_session.IsRealClock()) {
        return RunFrames(FramesFor(seconds));
    }
    if (!_session.IsRunning()) {
        return {{}, "the game is not running (add start)"};
    }
    const double end = _session.GetEngine().GetTime().RealTime() + seconds;
    while (_session.GetEngine().GetTime().RealTime() < end) {
        Frame();
    }
    return {};
}

// Each clock uses its own half of the arguments: the real clock ignores frames, and the simulated
// one ignores since, so 2 s are over at frame 120.
bool ScenarioRunner::Elapsed(int64_t frames, double seconds, double since) const {
    return _session.IsRealClock() ? _session.GetEngine().GetTime().RealTime() - since >= seconds
                                  : frames >= FramesFor(seconds);
}

// The condition is tested before the first frame and again after the last one, ahead of the
// timeout. On the simulated clock a timeout of 1 s means at most 60 frames and 61 tests. A
// condition that already holds costs no frame, and a timeout of 0 still gets one test.
ScenarioRunner::Failure ScenarioRunner::WaitUntil(const Step& step) {
    if (!_session.IsRunning()) {
        return {step.condition.text, "the game is not running (add start)"};
    }
    ConditionEvaluator conditions(_session);
    const double since = _session.GetEngine().GetTime().RealTime();
    for (int64_t frame = 0;; ++frame) {
        const ConditionOutcome outcome = conditions.Evaluate(step.condition);
        if (outcome.Holds()) {
            return {};
        }
        // An error ends the wait at once with its own message, rather than using up the timeout
        // and being reported as a condition that stayed false.
        if (outcome.state == ConditionOutcome::State::Error) {
            return {step.condition.text, outcome.seen};
        }
        if (Elapsed(frame, step.seconds, since)) {
            return {step.condition.text, fmt::format("still not after {} s: {}", step.seconds, outcome.seen)};
        }
        Frame();
    }
}

ScenarioRunner::Failure ScenarioRunner::Click(const std::string& path) {
    if (!_session.IsRunning()) {
        return {{}, "the game is not running (add start)"};
    }
    engine::Engine& engine = _session.GetEngine();
    engine::SceneObject* widget = engine.FindByPath(path);
    if (!widget) {
        return {{}, DescribeMissingObject(engine, path)};
    }
    engine::UiSystem* ui = engine.FindExtension<engine::UiSystem>();
    if (!ui) {
        return {{}, Unavailable("click")};
    }
    const engine::ClickResult result = ui->ClickAt(*widget);
    return {{}, result ? std::string() : "cannot click: " + result.reason};
}

ScenarioRunner::Failure ScenarioRunner::Autopilot(const std::string& path) {
    if (!_session.IsRunning()) {
        return {{}, "the game is not running (add start)"};
    }
    engine::Engine& engine = _session.GetEngine();
    engine::SceneObject* car = game::cars::ActivePlayer(engine);
    if (!car) {
        return {{}, "there is no player car"};
    }
    std::vector<glm::vec3> waypoints;
    std::vector<int> reverseLegs;
    // Without a path the route and its reverse legs are copied from the level. With one, the route
    // is a straight line of two points, taken from where car and target stand now, so a target
    // that moves later is not followed.
    if (path.empty()) {
        const auto* solution = engine.FindInScenes<game::SolutionPath>();
        if (!solution || solution->waypoints.empty()) {
            return {{}, "the active level has no solution path"};
        }
        waypoints = solution->waypoints;
        reverseLegs = solution->reverseLegs;
    } else {
        engine::SceneObject* target = engine.FindByPath(path);
        if (!target) {
            return {{}, DescribeMissingObject(engine, path)};
        }
        waypoints = {car->GetTransform().Position(), target->GetTransform().Position()};
    }
    auto* driver = car->Find<game::AutopilotDriver>();
    if (driver) {
        // A driver already on the car is reused. It is switched off while its route is replaced,
        // and arrived is cleared so that the end of an earlier trip is not taken for the end of
        // this one.
        driver->SetEnabled(false);
        driver->arrived = false;
    } else {
        driver = &car->Attach<game::AutopilotDriver>();
    }
    driver->waypoints = std::move(waypoints);
    // Assigned for both kinds of route: for a drive to an object the list is empty, which removes
    // the reverse legs of an earlier solution drive.
    driver->reverseLegs = std::move(reverseLegs);
    // Enabled last, when both lists belong to the new route.
    driver->SetEnabled(true);
    return {};
}

ScenarioRunner::Failure ScenarioRunner::Play(double seconds) {
    if (!_session.IsRunning()) {
        return {{}, "the game is not running (add start)"};
    }
    if (!_session.HasWindow()) {
        return {{}, "play needs a window: run the scenario with --window"};
    }
    engine::Engine& engine = _session.GetEngine();
    if (engine::SceneObject* car = game::cars::ActivePlayer(engine)) {
        // Neither a player car nor a driver is required; without them there is nothing to switch
        // off and play goes on.
        if (auto* driver = car->Find<game::AutopilotDriver>()) {
            driver->SetEnabled(false);
        }
    }
    // Axis values set by earlier input steps would otherwise still be in force while the person
    // drives.
    engine.GetInput().ClearAxisOverrides();
    _out << (seconds > 0.0 ? fmt::format("  the game is yours for {} s; close the window to go on", seconds)
                           : std::string("  the game is yours; close the window to go on"))
         << std::endl;

    const double since = engine.GetTime().RealTime();
    // For zero or negative seconds the first test is true and Elapsed is never asked, so only a
    // quit request or a stop signal ends the loop. With a limit on the simulated clock, 10 s are
    // 600 paced frames.
    for (int64_t played = 0; seconds <= 0.0 || !Elapsed(played, seconds, since); ++played) {
        if (_session.GetEngine().App().IsQuitRequested()) {
            break;
        }
        Frame(true);
    }
    return {};
}

// The stop check comes before RunFrame, so an interrupt falls between two whole frames and never
// inside one.
void ScenarioRunner::Frame(bool pace) {
    StopIfAsked();
    _session.GetEngine().RunFrame();
    // On the simulated clock an unpaced frame returns without sleeping, so a scenario runs as fast
    // as the machine allows.
    if (!pace && !_session.IsRealClock()) {
        return;
    }
    // A simulated frame is 1/60 s of game time; pacing makes it the player's 1/60 s too.
    using Clock = std::chrono::steady_clock;
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    const Clock::time_point now = Clock::now();
    // The zero time point marks that no frame has been paced yet. Starting from now makes the
    // first frame wait one full step; left at zero, the limit below would put its deadline four
    // steps back and the first frames would not wait.
    if (_nextFrame == Clock::time_point{}) {
        _nextFrame = now;
    }
    // After a stall, pace from now instead of catching up in a burst.
    _nextFrame = std::max(_nextFrame + step, now - 4 * step);
    // Waiting for a deadline takes the frame's own work out of the sleep: after 5 ms of work about
    // 11.7 ms are left. A deadline already past returns at once, and the limit of four steps,
    // about 67 ms, bounds how much delay is made up by such unslept frames. The same limit applies
    // when pacing resumes after a stretch of unpaced frames.
    std::this_thread::sleep_until(_nextFrame);
}

// With the folder "shots", "a/b.png" becomes "shots/a/b.png". An absolute path is kept as given,
// and so is a relative one when no folder is set.
std::filesystem::path ScenarioRunner::ShotPath(const std::string& file) const {
    const std::filesystem::path given(file);
    return given.is_relative() && !_shotsFolder.empty() ? _shotsFolder / given : given;
}

ScenarioRunner::Failure ScenarioRunner::Overview(const std::string& file) {
    // Created at the first overview step and then kept, so later overview steps in the same runner
    // use the same object.
    if (!_overview) {
        _overview = std::make_unique<LevelOverview>(_session);
    }
    const std::filesystem::path target = ShotPath(file);
    std::string done;
    const std::string error = _overview->Draw(target, &done);
    if (!error.empty()) {
        return {{}, error};
    }
    _out << "  " << done << std::endl;
    return {};
}

ScenarioRunner::Failure ScenarioRunner::Screenshot(const std::string& file) {
    if (!_session.IsRunning()) {
        return {{}, "the game is not running (add start)"};
    }
    const std::filesystem::path target = ShotPath(file);
    std::string error;
    if (!_session.SaveScreenshot(target, error)) {
        return {{}, fmt::format("cannot save the screenshot {}: {}", target.string(), error)};
    }
    _out << fmt::format("  saved {}", target.string()) << std::endl;
    return {};
}

ScenarioRunner::Failure ScenarioRunner::Advertising(const Step& step) {
    if (!_session.IsRunning()) {
        return {{}, "the game is not running (add start)"};
    }
    ads::AdNetwork& network = ads::Service(_session.GetEngine());
    switch (step.kind) {
        case StepKind::AdsFill:
            network.SetFillOverride(step.flag);
            return {};
        case StepKind::AdsLatency:
            network.SetLoadLatency(step.seconds);
            return {};
        case StepKind::AdsFail:
            // The format name is resolved when the step runs, so an unknown one fails this step
            // and sets nothing.
            if (const std::optional<ads::AdFormat> format = ads::ParseFormat(step.name)) {
                network.FailNextLoad(*format);
                return {};
            }
            return {{}, fmt::format("\"{}\" is not an advertisement format", step.name)};
        case StepKind::AdsClose:
            return network.CloseShowing() ? Failure{} : Failure{{}, "no advertisement is on screen to close"};
        case StepKind::AdsEarn: {
            if (network.EarnShowing()) {
                return {};
            }
            // EarnShowing does not say why it refused, so the format on screen is read to tell an
            // advertisement with no reward left from no advertisement at all.
            const std::optional<ads::AdFormat> showing = network.ShowingFormat();
            return {{},
                    showing ? fmt::format("the {} advertisement on screen has no reward left to earn",
                                          ads::FormatName(*showing))
                            : std::string("no rewarded advertisement is on screen")};
        }
        default:
            return {{}, "not an advertising command"};
    }
}

// The prefs, clock and focus cases act without asking whether the game is running, so a scenario
// can place them before its start line. Several numeric commands borrow the step's count or
// seconds member for a value that is neither a count nor a time.
ScenarioRunner::Failure ScenarioRunner::Execute(const Step& step) {
    engine::Engine& engine = _session.GetEngine();
    ReflectedAccess access(engine);
    switch (step.kind) {
        case StepKind::Start:
            return Start();
        case StepKind::Restart:
            // Restart accepts a game that is not running and then simply starts it, whereas quit
            // treats that as a failure.
            if (_session.IsRunning()) {
                _session.Stop();
            }
            return Start();
        case StepKind::Quit:
            if (!_session.IsRunning()) {
                return {{}, "the game is not running"};
            }
            _session.Stop();
            return {};
        case StepKind::Frames:
            return RunFrames(step.count);
        case StepKind::Wait:
            return RunSeconds(step.seconds);
        case StepKind::WaitUntil:
            return WaitUntil(step);
        case StepKind::Expect: {
            // Tests the condition once, in the current state, and runs no frame. An evaluation
            // error does not hold either, so it fails the step with its own text.
            const ConditionOutcome outcome = ConditionEvaluator(_session).Evaluate(step.condition);
            return outcome.Holds() ? Failure{} : Failure{step.condition.text, outcome.seen};
        }
        case StepKind::Click:
            return Click(step.path);
        case StepKind::Input:
            if (!_session.IsRunning()) {
                return {{}, "the game is not running (add start)"};
            }
            engine.GetInput().SetAxisOverride(step.name, static_cast<float>(step.seconds));
            return {};
        case StepKind::Key: {
            if (!_session.IsRunning()) {
                return {{}, "the game is not running (add start)"};
            }
            // Added at the first key step and found again by later ones, so a key pressed in one
            // step and released in another, with frames between, goes through the same object.
            auto* keys = engine.FindExtension<engine::ScriptedInput>();
            if (!keys) {
                // The lambda captures this pointer by value, so it is looked up once, when the
                // extension is created. If it is null, keys still go to ScriptedInput but cause no
                // menu navigation.
                engine::UiSystem* ui = engine.FindExtension<engine::UiSystem>();
                // As a window's keyboard does: arrows move the menu focus, Enter presses the focused widget.
                auto navigate = [ui](engine::Key key) {
                    using engine::NavigationDirection;
                    using engine::NavigationEvent;
                    if (!ui) {
                        return;
                    }
                    switch (key) {
                        case engine::Key::Enter:
                            ui->QueueNavigation(NavigationEvent::Submit());
                            break;
                        case engine::Key::Left:
                            ui->QueueNavigation(NavigationEvent::Move(NavigationDirection::Left));
                            break;
                        case engine::Key::Right:
                            ui->QueueNavigation(NavigationEvent::Move(NavigationDirection::Right));
                            break;
                        case engine::Key::Up:
                            ui->QueueNavigation(NavigationEvent::Move(NavigationDirection::Up));
                            break;
                        case engine::Key::Down:
                            ui->QueueNavigation(NavigationEvent::Move(NavigationDirection::Down));
                            break;
                        default:
                            break;
                    }
                };
                keys = &engine.AddExtension(
                    std::make_unique<engine::ScriptedInput>(engine.GetInput(), nullptr, navigate));
            }
            const engine::Key key = engine::KeyFromName(step.name);
            if (step.value.text == "down") {
                keys->PressKey(key);
            } else if (step.value.text == "up") {
                keys->ReleaseKey(key);
            } else {
                keys->TapKey(key);
            }
            return {};
        }
        case StepKind::Autopilot:
            return Autopilot(step.path);
        case StepKind::Screenshot:
            return Screenshot(step.value.text);
        case StepKind::Overview:
            return Overview(step.value.text);
        case StepKind::Play:
            return Play(step.seconds);
        case StepKind::Invoke:
            // The returned string is used directly as seen, so an empty one means the call passed.
            // Raise and Write below follow the same rule.
            return {{}, access.Invoke(step.path, step.type, step.name, step.arguments)};
        case StepKind::PrefsClear:
            engine.Prefs().DeleteAll();
            return {};
        case StepKind::PrefsSetInt:
            engine.Prefs().SetInt(step.name, static_cast<int>(step.count));
            return {};
        case StepKind::PrefsSetFloat:
            engine.Prefs().SetFloat(step.name, static_cast<float>(step.seconds));
            return {};
        case StepKind::PrefsSetString:
            engine.Prefs().SetString(step.name, step.value.text);
            return {};
        case StepKind::PrefsDelete:
            engine.Prefs().DeleteKey(step.name);
            return {};
        case StepKind::ClockSet:
            engine.Clock().Set(step.time.utc, step.time.utcOffsetMinutes);
            return {};
        case StepKind::ClockAdvance:
            engine.Clock().Advance(std::chrono::duration<double>(step.seconds));
            return {};
        case StepKind::Focus:
            engine.SetFocus(step.flag);
            return {};
        case StepKind::SetField:
        case StepKind::SetAssetField: {
            const FieldLookup lookup = step.kind == StepKind::SetField
                                           ? access.ComponentField(step.path, step.type, step.name)
                                           : access.AssetField(step.path, step.name);
            // A failed lookup reports its own error and nothing is written, so the slot is
            // dereferenced only when it exists.
            return {{}, lookup.slot ? access.Write(*lookup.slot, step.value) : lookup.error};
        }
        case StepKind::Raise:
            return {{}, access.Raise(step.path, step.arguments)};
        case StepKind::AdsFill:
        case StepKind::AdsLatency:
        case StepKind::AdsFail:
        case StepKind::AdsClose:
        case StepKind::AdsEarn:
            return Advertising(step);
        // RunBlock handles these kinds itself. They need the variables and the block structure,
        // neither of which is passed to Execute.
        case StepKind::Deferred:
        case StepKind::Let:
        case StepKind::For:
        case StepKind::Table:
            return {{}, "a block or a line with variables runs only inside its scenario"};
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new StepKind without a case; at run time such a step fails here.
    return {{}, "unknown command"};
}

}  // namespace qm::app
