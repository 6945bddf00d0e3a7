#include "app/scenario/scenario_parser.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "app/scenario/word_reader.h"

namespace qm::app {

namespace {

constexpr double kMaxSeconds = 1e9;
constexpr int64_t kMaxFrames = int64_t{1} << 40;

// Literal arguments of invoke and raise: a quoted text, true/false, a number or a bare word.
void CheckLiteral(WordReader& r, const Token& token, bool assetsAllowed) {
    if (!assetsAllowed && !token.quoted && token.text.rfind("asset:", 0) == 0) {
        r.Fail("operations take an int, float, bool or text argument, not an asset");
    }
    if (assetsAllowed && !token.quoted && token.text == "asset:") {
        r.Fail("asset: names no asset");
    }
}

void ParsePrefs(WordReader& r, Step& step) {
    const std::string verb =
        r.OneOf("the preferences command", {"clear", "set-int", "set-float", "set-string", "delete"});
    if (verb == "clear") {
        step.kind = StepKind::PrefsClear;
    } else if (verb == "delete") {
        step.kind = StepKind::PrefsDelete;
        step.name = r.Any("the key").text;
    } else if (verb == "set-int") {
        step.kind = StepKind::PrefsSetInt;
        step.name = r.Any("the key").text;
        step.count = r.Integer("the value", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    } else if (verb == "set-float") {
        step.kind = StepKind::PrefsSetFloat;
        step.name = r.Any("the key").text;
        step.seconds =
            r.Number("the value", -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    } else {
        step.kind = StepKind::PrefsSetString;
        step.name = r.Any("the key").text;
        step.value = r.Any("the text");
    }
    if (step.kind != StepKind::PrefsClear && step.name.empty()) {
        r.Fail("the key is empty");
    }
    r.End();
}

void ParseClock(WordReader& r, Step& step) {
    const std::string verb = r.OneOf("the clock command", {"set", "advance"});
    if (verb == "set") {
        step.kind = StepKind::ClockSet;
        const Token& when = r.Any("the date and time (ISO 8601)");
        const auto time = ParseIsoTime(when.text);
        if (!time) {
            r.Fail(fmt::format(
                "\"{}\" is not an ISO 8601 date and time (2024-03-01T08:00:00, optionally Z or +02:00)",
                when.text));
        }
        step.time = *time;
    } else {
        step.kind = StepKind::ClockAdvance;
        step.seconds = r.Number("the seconds", -kMaxSeconds, kMaxSeconds);
    }
    r.End();
}

void ParseInput(WordReader& r, Step& step) {
    step.kind = StepKind::Input;
    step.name = r.OneOf("the input", {"throttle", "brake", "steer", "handbrake"});
    const double min = step.name == "steer" ? -1.0 : 0.0;
    step.seconds = r.Number("the value", min, 1.0);
    r.End();
}

void ParseAds(WordReader& r, Step& step) {
    const std::string verb = r.OneOf("the advertising command", {"fill", "latency", "fail", "close", "earn"});
    if (verb == "fill") {
        step.kind = StepKind::AdsFill;
        step.flag = r.OneOf("the fill switch", {"on", "off"}) == "on";
    } else if (verb == "latency") {
        step.kind = StepKind::AdsLatency;
        step.seconds = r.Number("the seconds", 0.0, kMaxSeconds);
    } else if (verb == "fail") {
        step.kind = StepKind::AdsFail;
        step.name = r.OneOf("the advertisement format", {"app-open", "interstitial", "rewarded", "banner"});
    } else {
        step.kind = verb == "close" ? StepKind::AdsClose : StepKind::AdsEarn;
    }
    r.End();
}

void ParseSet(WordReader& r, Step& step) {
    const std::vector<Token> rest = r.Rest();
    if (!rest.empty() && rest.front().text.rfind("asset:", 0) == 0) {
        step.kind = StepKind::SetAssetField;
        step.path = r.AssetPath();
    } else {
        step.kind = StepKind::SetField;
        step.path = r.ObjectPath();
        step.type = r.Word("the component type");
    }
    step.name = r.Word("the field");
    step.value = r.Value("the value");
}

void ParseConditionInto(WordReader& r, Condition& c) {
    const std::string head = r.Word("the condition");
    if (head == "scene") {
        c.subject = r.Any("the scene name").text;
        c.kind = r.OneOf("the scene state", {"loaded", "not-loaded"}) == "loaded"
                     ? ConditionKind::SceneLoaded
                     : ConditionKind::SceneNotLoaded;
    } else if (head == "active-scene") {
        c.kind = ConditionKind::ActiveScene;
        c.subject = r.Any("the scene name").text;
    } else if (head == "active" || head == "inactive") {
        c.kind = head == "active" ? ConditionKind::Active : ConditionKind::Inactive;
        c.subject = r.ObjectPath();
    } else if (head == "prefs-has" || head == "prefs-missing") {
        c.kind = head == "prefs-has" ? ConditionKind::PrefsHas : ConditionKind::PrefsMissing;
        c.subject = r.Any("the key").text;
    } else if (head == "prefs-int") {
        c.kind = ConditionKind::PrefsInt;
        c.subject = r.Any("the key").text;
        c.op = r.Op();
        c.number = r.Integer("the number", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    } else if (head == "prefs-string") {
        c.kind = ConditionKind::PrefsString;
        c.subject = r.Any("the key").text;
        c.op = r.Op(true);
        c.value = r.Any("the text");
    } else if (head == "log") {
        const std::string verb = r.OneOf("the log condition", {"contains", "count"});
        c.subject = r.Any("the text").text;
        if (verb == "contains") {
            c.kind = ConditionKind::LogContains;
        } else {
            c.kind = ConditionKind::LogCount;
            c.op = r.Op();
            c.number = r.Integer("the count", 0, std::numeric_limits<int64_t>::max());
        }
    } else if (head == "text") {
        c.kind = ConditionKind::Text;
        c.subject = r.ObjectPath();
        c.op = r.Op(true);
        c.value = r.Any("the text");
    } else if (head == "clickable" || head == "not-clickable") {
        c.kind = head == "clickable" ? ConditionKind::Clickable : ConditionKind::NotClickable;
        c.subject = r.ObjectPath();
        if (c.kind == ConditionKind::NotClickable && !r.AtEnd()) {
            c.value = r.Any("the reason");
        }
    } else if (head == "field") {
        const std::vector<Token> rest = r.Rest();
        if (!rest.empty() && rest.front().text.rfind("asset:", 0) == 0) {
            c.kind = ConditionKind::AssetField;
            c.subject = r.AssetPath();
        } else {
            c.kind = ConditionKind::Field;
            c.subject = r.ObjectPath();
            c.type = r.Word("the component type");
        }
        c.field = r.Word("the field");
        c.op = r.Op();
        c.value = r.Value("the value");
    } else if (head == "coins") {
        c.kind = ConditionKind::Coins;
        c.op = r.Op();
        c.number = r.Integer("the number", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    } else if (head == "analytics-event") {
        c.kind = ConditionKind::AnalyticsEvent;
        c.subject = r.Any("the event name").text;
        if (!r.AtEnd()) {
            c.field = r.Any("the parameter").text;
            c.op = r.Op();
            c.number = r.Integer("the number", std::numeric_limits<int64_t>::min(),
                                 std::numeric_limits<int64_t>::max());
        }
    } else if (head == "audio") {
        r.OneOf("the audio condition", {"playing"});
        c.kind = ConditionKind::AudioPlaying;
        c.op = r.Op();
        c.number = r.Integer("the number", 0, std::numeric_limits<int>::max());
    } else if (head == "music") {
        c.kind = ConditionKind::Music;
        c.subject = r.Any("the music cue").text;
    } else if (head == "ad") {
        r.OneOf("the advertisement condition", {"showing"});
        c.kind = ConditionKind::AdShowing;
        c.subject = r.OneOf("the advertisement format", {"app-open", "interstitial", "rewarded", "none"});
    } else if (head == "quit-requested") {
        c.kind = ConditionKind::QuitRequested;
    } else {
        r.Fail(fmt::format("unknown condition \"{}\"", head));
    }
    r.End();
}

std::string Join(const std::vector<Token>& words) {
    std::string out;
    for (const Token& t : words) {
        std::string text = t.text;
        if (t.quoted) {
            std::string escaped;
            for (char ch : text) {
                if (ch == '"' || ch == '\\') {
                    escaped += '\\';
                }
                escaped += ch;
            }
            text = "\"" + escaped + "\"";
        }
        out += (out.empty() ? "" : " ") + text;
    }
    return out;
}

Step ParseWords(const std::vector<Token>& words) {
    Step step;
    if (words.front().quoted) {
        throw ScenarioSyntaxError{"a line starts with a command, not a quoted text"};
    }
    const std::string command = words.front().text;
    const std::vector<Token> rest(words.begin() + 1, words.end());
    WordReader r(rest, command);
    if (command == "start" || command == "restart" || command == "quit") {
        step.kind = command == "start"     ? StepKind::Start
                    : command == "restart" ? StepKind::Restart
                                           : StepKind::Quit;
        r.End();
    } else if (command == "frames") {
        step.kind = StepKind::Frames;
        step.count = r.Integer("the frame count", 0, kMaxFrames);
        r.End();
    } else if (command == "wait") {
        step.kind = StepKind::Wait;
        step.seconds = r.Number("the seconds", 0.0, kMaxSeconds);
        r.End();
    } else if (command == "wait-until") {
        step.kind = StepKind::WaitUntil;
        std::vector<Token> condition = rest;
        step.seconds = ScenarioParser::kDefaultTimeoutSeconds;
        if (condition.size() >= 2 && condition[condition.size() - 2].Is("timeout")) {
            const std::vector<Token> timeout(condition.end() - 1, condition.end());
            WordReader t(timeout, "wait-until");
            step.seconds = t.Number("the timeout in seconds", 0.0, kMaxSeconds);
            condition.resize(condition.size() - 2);
        }
        step.condition = ScenarioParser::ParseCondition(condition, command);
    } else if (command == "expect") {
        step.kind = StepKind::Expect;
        step.condition = ScenarioParser::ParseCondition(rest, command);
    } else if (command == "click") {
        step.kind = StepKind::Click;
        step.path = r.ObjectPath();
        r.End();
    } else if (command == "invoke") {
        step.kind = StepKind::Invoke;
        step.path = r.ObjectPath();
        step.type = r.Word("the component type");
        step.name = r.Word("the operation");
        step.arguments = r.Rest();
        if (step.arguments.size() > 1) {
            r.Fail("an operation takes at most one argument (quote a text with spaces)");
        }
        for (const Token& a : step.arguments) {
            CheckLiteral(r, a, false);
        }
    } else if (command == "prefs") {
        ParsePrefs(r, step);
    } else if (command == "clock") {
        ParseClock(r, step);
    } else if (command == "focus") {
        step.kind = StepKind::Focus;
        step.flag = r.OneOf("the focus change", {"lost", "gained"}) == "gained";
        r.End();
    } else if (command == "input") {
        ParseInput(r, step);
    } else if (command == "autopilot") {
        step.kind = StepKind::Autopilot;
        if (!r.Rest().empty()) {
            step.path = r.ObjectPath();
        }
        r.End();
    } else if (command == "play") {
        step.kind = StepKind::Play;
        if (!r.Rest().empty()) {
            step.seconds = r.Number("the seconds", 0.0, kMaxSeconds);
        }
        r.End();
    } else if (command == "screenshot") {
        step.kind = StepKind::Screenshot;
        step.value = r.Any("the file");
        if (step.value.text.size() < 5 || step.value.text.substr(step.value.text.size() - 4) != ".png") {
            r.Fail("the file name ends in .png");
        }
        r.End();
    } else if (command == "set") {
        ParseSet(r, step);
    } else if (command == "ads") {
        ParseAds(r, step);
    } else if (command == "raise") {
        step.kind = StepKind::Raise;
        step.path = r.AssetPath();
        step.arguments = r.Rest();
        for (const Token& a : step.arguments) {
            CheckLiteral(r, a, true);
        }
    } else {
        throw ScenarioSyntaxError{fmt::format("unknown command \"{}\"", command)};
    }
    return step;
}

}  // namespace

Condition ScenarioParser::ParseCondition(const std::vector<Token>& words, const std::string& command) {
    WordReader r(words, command);
    Condition c;
    c.text = Join(words);
    ParseConditionInto(r, c);
    return c;
}

ScenarioParser::LineResult ScenarioParser::ParseLine(std::string_view line, int lineNumber) {
    LineResult result;
    const LexedLine lexed = LexLine(line);
    if (!lexed.error.empty()) {
        result.error = lexed.error;
        return result;
    }
    if (lexed.tokens.empty()) {
        return result;
    }
    try {
        Step step = ParseWords(lexed.tokens);
        step.line = lineNumber;
        step.text = Join(lexed.tokens);
        result.step = std::move(step);
    } catch (const ScenarioSyntaxError& e) {
        result.error = e.message;
    }
    return result;
}

Scenario ScenarioParser::Parse(std::string_view text) {
    Scenario scenario;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        ++lineNumber;
        LineResult result = ParseLine(text.substr(start, end - start), lineNumber);
        if (!result.error.empty()) {
            scenario.errors.push_back({lineNumber, std::move(result.error)});
        } else if (result.step) {
            scenario.steps.push_back(std::move(*result.step));
        }
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
    return scenario;
}

}  // namespace qm::app
