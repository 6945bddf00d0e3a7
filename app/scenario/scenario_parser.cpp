/*
 * Turns scenario text into a tree of steps and a list of errors sorted by line, without running
 * anything. BlockReader splits the text into lines and walks them with one shared cursor, calling
 * itself for the bodies of for and table. Plain commands go through ParseLine, which lexes the
 * line and lets ParseWords fill a Step from a WordReader, with a helper for each larger command.
 * Syntax errors travel as ScenarioSyntaxError up to the reader of that line, which records them
 * and goes on with the next one. A command that uses variables is parsed with sample values only
 * as a check, then kept as source text to be read again when it runs.
 */
#include "app/scenario/scenario_parser.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "app/scenario/variables.h"
#include "app/scenario/word_reader.h"
#include "engine/input/key.h"

namespace qm::app {

namespace {

// Upper bound for durations given in seconds, roughly 31 years. The clock may also be advanced by
// a negative amount of the same size.
constexpr double kMaxSeconds = 1e9;
// 2^40 frames, far below the int64_t limit, so a frame count leaves ample room for arithmetic on
// it.
constexpr int64_t kMaxFrames = int64_t{1} << 40;

// Literal arguments of invoke and raise: a quoted text, true/false, a number or a bare word.
void CheckLiteral(WordReader& r, const Token& token, bool assetsAllowed) {
    // rfind with position 0 looks only at the start of the word, so this is a prefix test. Quoting
    // is the way to pass a text that begins with asset: to an operation, since a quoted word is
    // never refused here.
    if (!assetsAllowed && !token.quoted && token.text.rfind("asset:", 0) == 0) {
        r.Fail("operations take an int, float, bool or text argument, not an asset");
    }
    // Only the bare prefix with nothing after it is refused. Whether a named asset exists is not
    // checked while parsing.
    if (assetsAllowed && !token.quoted && token.text == "asset:") {
        r.Fail("asset: names no asset");
    }
}

// Step has no fields of its own for preferences: the key goes into name, an integer into count, a
// float into seconds and a text into value. Whoever handles these kinds must read the value from
// the matching field.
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
        // The limits are those of int although count can hold more, so 3000000000 is refused here
        // instead of being cut down later.
        step.count = r.Integer("the value", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    } else if (verb == "set-float") {
        step.kind = StepKind::PrefsSetFloat;
        step.name = r.Any("the key").text;
        // The lower limit is the negated maximum because numeric_limits<float>::min() is the
        // smallest positive normal value, not the most negative one.
        step.seconds =
            r.Number("the value", -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    } else {
        step.kind = StepKind::PrefsSetString;
        step.name = r.Any("the key").text;
        step.value = r.Any("the text");
    }
    // clear takes no key, so its empty name is expected; the other commands must name one.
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
        // The dereference of time below relies on Fail leaving by exception, as a malformed text
        // yields no value.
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
    // Steering goes both ways, the other inputs only from released to full. So `input steer -0.5`
    // is accepted and `input brake -0.5` is refused. The value itself is stored in seconds, as for
    // other numeric steps.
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
        // OneOf has already limited the verb to its list, so only close and earn can arrive here.
        step.kind = verb == "close" ? StepKind::AdsClose : StepKind::AdsEarn;
    }
    r.End();
}

// What a field condition or a `let ... field` reads: an asset's field, or a component's on an object.
void ParseFieldSubject(WordReader& r, Condition& c) {
    // Rest looks ahead without consuming: the word tested here is read again by AssetPath or
    // ObjectPath. The prefix decides the form, `asset:PATH FIELD` or `PATH TYPE FIELD`, and type
    // stays unset for an asset. The caller reads what follows the field, an operator and value for
    // a condition or nothing for let.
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
}

void ParseSet(WordReader& r, Step& step) {
    const std::vector<Token> rest = r.Rest();
    // The same choice as in ParseFieldSubject, but filling a Step: the field's name goes into name
    // and the value into value, kept as a token so that its quoting is still known when it is
    // written.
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

// Fills everything in the condition but its text, which ParseCondition sets. The branches share
// the End at the bottom, so a new branch must consume all its words or they are refused as left
// over.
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
            // A count of log lines cannot be negative, so a negative number is refused as a
            // mistake. The preference and coin conditions accept the full int range.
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
        // The reason is optional and only for not-clickable. A further word after `clickable PATH`
        // is left for End, which refuses it.
        if (c.kind == ConditionKind::NotClickable && !r.AtEnd()) {
            c.value = r.Any("the reason");
        }
    } else if (head == "field") {
        ParseFieldSubject(r, c);
        c.op = r.Op();
        c.value = r.Value("the value");
    } else if (head == "coins") {
        c.kind = ConditionKind::Coins;
        c.op = r.Op();
        c.number = r.Integer("the number", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    } else if (head == "analytics-event") {
        c.kind = ConditionKind::AnalyticsEvent;
        c.subject = r.Any("the event name").text;
        // The event name alone is enough. Once a parameter is named, an operator and a whole
        // number must follow; otherwise field stays unset.
        if (!r.AtEnd()) {
            c.field = r.Any("the parameter").text;
            c.op = r.Op();
            c.number = r.Integer("the number", std::numeric_limits<int64_t>::min(),
                                 std::numeric_limits<int64_t>::max());
        }
    } else if (head == "audio") {
        // The returned word is not needed; the call is there to insist on it and to consume it.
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
        // The list differs from the one for `ads fail`: none can be asked for here, while banner
        // cannot.
        c.subject = r.OneOf("the advertisement format", {"app-open", "interstitial", "rewarded", "none"});
    } else if (head == "quit-requested") {
        c.kind = ConditionKind::QuitRequested;
    } else {
        r.Fail(fmt::format("unknown condition \"{}\"", head));
    }
    r.End();
}

// Rebuilds a line from its words for display, with single spaces and without comments. Quotes and
// backslashes in a quoted word get a backslash, so the text say "hi" comes out as "say \"hi\"".
// Without escaping backslashes, a text ending in one would appear to escape its closing quote.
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

// Needs at least one word, since front() of an empty vector is undefined; ParseLine returns before
// this for a blank line. Problems leave as ScenarioSyntaxError. line and text are filled in by
// ParseLine afterwards.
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
        // A copy, because the optional timeout is cut off its end before the condition is parsed.
        std::vector<Token> condition = rest;
        step.seconds = ScenarioParser::kDefaultTimeoutSeconds;
        // The timeout is recognised from the end, so conditions of different lengths need no
        // knowledge of it. For `wait-until scene Main loaded timeout 5` the condition has five
        // words, the one at index 3 is timeout, 5 becomes the seconds and the first three words
        // remain.
        if (condition.size() >= 2 && condition[condition.size() - 2].Is("timeout")) {
            const std::vector<Token> timeout(condition.end() - 1, condition.end());
            WordReader t(timeout, "wait-until");
            step.seconds = t.Number("the timeout in seconds", 0.0, kMaxSeconds);
            // Both timeout words must go, or the End in ParseConditionInto would refuse them as
            // left over.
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
        // What is left becomes the arguments, so there is no End here; the size check does its
        // work.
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
    } else if (command == "key") {
        step.kind = StepKind::Key;
        step.name = r.Word("the key");
        // Looked up while parsing, so a mistyped key is reported before the run and not when the
        // step is reached.
        if (engine::KeyFromName(step.name) == engine::Key::Unknown) {
            r.Fail("unknown key \"" + step.name + "\" (keys are named as Enter, Space, Up, W, F11)");
        }
        // Rest only peeks, so OneOf still finds the action. The action is kept in value.text, with
        // tap when none is written.
        step.value.text = r.Rest().empty() ? "tap" : r.OneOf("the action", {"tap", "down", "up"});
        r.End();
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
    } else if (command == "screenshot" || command == "overview") {
        step.kind = command == "screenshot" ? StepKind::Screenshot : StepKind::Overview;
        step.value = r.Any("the file");
        // The size is tested first so that subtracting 4 cannot wrap around, and five characters
        // demand a name before the ending: a.png passes, .png alone does not. The comparison is
        // case-sensitive, so a.PNG is refused.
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
        // Unlike invoke, raise sets no limit on the number of arguments here and lets them refer
        // to assets.
        for (const Token& a : step.arguments) {
            CheckLiteral(r, a, true);
        }
    } else {
        // The words for, table, do, end and let also end up here if given to ParseLine directly,
        // because BlockReader handles them before it parses a line as a command.
        throw ScenarioSyntaxError{fmt::format("unknown command \"{}\"", command)};
    }
    return step;
}

}  // namespace

// The condition's text holds only these words, without the command or a timeout, which the caller
// has already removed.
Condition ScenarioParser::ParseCondition(const std::vector<Token>& words, const std::string& command) {
    WordReader r(words, command);
    Condition c;
    c.text = Join(words);
    ParseConditionInto(r, c);
    return c;
}

// Has three outcomes: an error, a step, or neither for a line without words. Callers must check
// the error first, then whether there is a step. Syntax errors from the parsing below are caught
// here and do not reach the caller as exceptions.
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

// Expects the whole line including for itself. Both ways of writing the end are turned into one
// past the last round: `1..4` and `1..=3` both give from 1 and to 4.
ScenarioParser::ForHeader ScenarioParser::ParseForHeader(const std::vector<Token>& words) {
    WordReader r(words, "for");
    r.Any("for");
    ForHeader header;
    header.name = r.Word("the variable");
    if (!IsVariableName(header.name)) {
        r.Fail(fmt::format("\"{}\" is not a variable name (a letter or _, then letters, digits and _)",
                           header.name));
    }
    r.OneOf("the word after the variable", {"in"});
    const Token& range = r.Any("the range (FROM..TO)");
    // A quoted word is never a range, so it takes the same path as a word without dots. The search
    // finds the first pair of dots, and a negative start works: in -2..3 they are at index 2,
    // which leaves -2 and 3.
    const size_t dots = range.quoted ? std::string::npos : range.text.find("..");
    if (dots == std::string::npos) {
        r.Fail(
            fmt::format("\"{}\" is not a range: write FROM..TO (TO not included) or FROM..=TO", range.text));
    }
    // Tests that there is a character after the dots before looking at it, since nothing may
    // follow them.
    const bool inclusive = dots + 2 < range.text.size() && range.text[dots + 2] == '=';
    const std::vector<Token> bounds = {Token{range.text.substr(0, dots), false},
                                       Token{range.text.substr(dots + (inclusive ? 3 : 2)), false}};
    // The two halves become words of a second reader, so the number checks and their messages are
    // the same as for other integers.
    WordReader b(bounds, "for");
    constexpr int64_t kLimit = int64_t{1} << 40;
    header.from = b.Integer("the range's first value", -kLimit, kLimit);
    // The limit of 2^40 is applied before 1 is added, so the inclusive form cannot overflow. A
    // range without rounds, such as 3..3, is accepted.
    header.to = b.Integer("the range's end", -kLimit, kLimit) + (inclusive ? 1 : 0);
    r.End();
    return header;
}

// Like ParseForHeader, it takes the whole line with its variables already replaced. The result has
// either value, for a literal, or field filled in, for something read from the game when the line
// runs.
ScenarioParser::LetLine ScenarioParser::ParseLetLine(const std::vector<Token>& words) {
    WordReader r(words, "let");
    r.Any("let");
    LetLine let;
    let.text = Join(words);
    let.name = r.Word("the variable");
    if (!IsVariableName(let.name)) {
        r.Fail(fmt::format("\"{}\" is not a variable name (a letter or _, then letters, digits and _)",
                           let.name));
    }
    // A single word is taken literally before the field form is considered, so `let x field` sets
    // x to the text field.
    if (r.Remaining() == 1) {
        let.value = r.Any("the value");
        return let;
    }
    // AtEnd is tested first because front() needs a word. With no value at all, Any reports that
    // it is missing; with several words, Any takes one and Fail then explains about quoting.
    if (r.AtEnd() || !r.Rest().front().Is("field")) {
        r.Any("the value");
        r.Fail("a value of several words must be quoted (or read one with: let NAME field ...)");
    }
    r.Word("field");
    ParseFieldSubject(r, let.field);
    r.End();
    // ParseFieldSubject does not set a text, so the condition takes that of the whole let line.
    let.field.text = let.text;
    return let;
}

namespace {

// Reads lines into steps, block by block. Lines with variables are checked with sample values (a
// table's rows, a range's first value, 0 for what is read from the game) so that a typo inside a
// loop is found before anything runs; they are read again with the real values when they run.
class BlockReader {
  public:
    // The lines are views into the given text, which must outlive the reader. Numbers start at 1.
    // A text ending in a newline yields one more empty line: "a\nb\n" gives a, b and an empty
    // third line, and an empty text gives a single empty line.
    explicit BlockReader(std::string_view text) {
        size_t start = 0;
        int number = 0;
        while (start <= text.size()) {
            // min turns npos, for a last line without a newline, into the end of the text, which
            // the check below uses to stop.
            const size_t end = std::min(text.find('\n', start), text.size());
            _lines.push_back({++number, text.substr(start, end - start)});
            if (end == text.size()) {
                break;
            }
            start = end + 1;
        }
    }

    Scenario Read() {
        Scenario scenario;
        Variables samples;
        scenario.steps = Block(samples, nullptr);
        scenario.errors = std::move(_errors);
        // Errors are not found in line order: a missing end is reported at the block's header
        // after its body was read, and a table's body is read again for each row. The stable sort
        // keeps errors on the same line in the order they were found.
        std::stable_sort(scenario.errors.begin(), scenario.errors.end(),
                         [](const ScenarioError& a, const ScenarioError& b) { return a.line < b.line; });
        return scenario;
    }

  private:
    struct Line {
        int number = 0;
        std::string_view text;
    };

    // Drops exact repeats, because a table's body is checked once for each row and the same
    // mistake would otherwise be listed each time. Different messages for one line are all kept.
    void Error(int line, std::string message) {
        for (const ScenarioError& e : _errors) {
            if (e.line == line && e.message == message) {
                return;
            }
        }
        _errors.push_back({line, std::move(message)});
    }

    // The line's words with the sample values in place; nullopt (and an error) when that fails.
    std::optional<std::vector<Token>> Words(const Line& line, const Variables& samples) {
        // The comment is cut off before variables are replaced, so a variable mentioned only in a
        // comment is not looked up.
        const Expanded expanded = ExpandVariables(WithoutComment(line.text), samples);
        if (!expanded.error.empty()) {
            Error(line.number, expanded.error);
            return std::nullopt;
        }
        LexedLine lexed = LexLine(expanded.text);
        if (!lexed.error.empty()) {
            Error(line.number, lexed.error);
            return std::nullopt;
        }
        // The explicit move is needed because returning a member of a local would copy it.
        return std::move(lexed.tokens);
    }

    // Finds the first word before any variable is replaced. Block keywords must therefore be
    // written out, and the structure of blocks is the same whatever values the variables have.
    static std::string Head(const Line& line) {
        const LexedLine raw = LexLine(WithoutComment(line.text));
        return raw.tokens.empty() || raw.tokens.front().quoted ? std::string() : raw.tokens.front().text;
    }

    // Steps until the end of the text, or until `end` when `opener` (the line of a block's header)
    // is given.
    std::vector<Step> Block(Variables& samples, const Line* opener) {
        // Reads from _next, which nested blocks advance as well: For and Table call back into this
        // method and return with _next past their own end, so reading resumes after the whole
        // block.
        std::vector<Step> steps;
        while (_next < _lines.size()) {
            const Line line = _lines[_next++];
            const std::string head = Head(line);
            // A line without a first word may still produce one when its variables are replaced,
            // so a line with variables goes on to Command.
            if (head.empty() && !HasVariables(WithoutComment(line.text))) {
                if (const std::string error = LexLine(line.text).error; !error.empty()) {
                    Error(line.number, error);
                }
                continue;
            }
            if (head == "end") {
                if (opener) {
                    // Extra words are reported, but the block is closed all the same; otherwise
                    // the rest of the text would be taken for its body and cause misleading
                    // errors.
                    if (LexLine(WithoutComment(line.text)).tokens.size() > 1) {
                        Error(line.number, "end stands alone on its line");
                    }
                    return steps;
                }
                Error(line.number, "end without a for or table above it");
                continue;
            }
            // Table consumes the do that belongs to it, so one that arrives here has no table
            // waiting for it.
            if (head == "do") {
                Error(line.number, "do without a table above it");
                continue;
            }
            if (head == "for") {
                // For and Table return a step even when their header is wrong, because their body
                // has to be consumed anyway. A malformed let or command only adds an error and
                // leaves no step.
                steps.push_back(For(line, samples));
                continue;
            }
            if (head == "table") {
                steps.push_back(Table(line, samples));
                continue;
            }
            if (head == "let") {
                if (std::optional<Step> step = Let(line, samples)) {
                    steps.push_back(std::move(*step));
                }
                continue;
            }
            if (std::optional<Step> step = Command(line, samples)) {
                steps.push_back(std::move(*step));
            }
        }
        // The end of the text is normal for the outermost block but not inside one. The error
        // names the header's line, as that is where the unclosed block can be found.
        if (opener) {
            Error(opener->number, "this block has no end");
        }
        return steps;
    }

    std::optional<Step> Command(const Line& line, const Variables& samples) {
        // Decides whether the parsed step can be used as it is. Variables in the comment do not
        // count.
        const bool deferred = HasVariables(WithoutComment(line.text));
        std::string expanded(line.text);
        if (deferred) {
            const Expanded e = ExpandVariables(WithoutComment(line.text), samples);
            if (!e.error.empty()) {
                Error(line.number, e.error);
                return std::nullopt;
            }
            expanded = e.text;
        }
        ScenarioParser::LineResult result = ScenarioParser::ParseLine(expanded, line.number);
        if (!result.error.empty()) {
            Error(line.number, result.error);
            return std::nullopt;
        }
        if (!result.step) {
            return std::nullopt;
        }
        if (!deferred) {
            return std::move(result.step);
        }
        // The step parsed with sample values has served its purpose as a check and is not
        // returned, since its fields hold samples. Only its text is kept, along with the line as
        // written, from which the real step is read later.
        Step step;
        step.kind = StepKind::Deferred;
        step.line = line.number;
        step.source = std::string(WithoutComment(line.text));
        step.text = result.step->text;
        return step;
    }

    std::optional<Step> Let(const Line& line, Variables& samples) {
        const std::optional<std::vector<Token>> words = Words(line, samples);
        if (!words) {
            return std::nullopt;
        }
        try {
            const ScenarioParser::LetLine let = ScenarioParser::ParseLetLine(*words);
            // Later lines are checked with this value. A field is not read while parsing, so 0
            // stands in for it.
            samples.Set(let.name, let.value ? let.value->text : "0");
            Step step;
            step.kind = StepKind::Let;
            step.line = line.number;
            step.name = let.name;
            step.source = std::string(WithoutComment(line.text));
            step.text = Join(*words);
            return step;
        } catch (const ScenarioSyntaxError& e) {
            Error(line.number, e.message);
            return std::nullopt;
        }
    }

    // The header's variables are replaced before the loop's own variable is set, so the range is
    // checked with the values from outside the loop. The body is checked once, with the first
    // value: `for i in 3..6` is checked with i as 3.
    Step For(const Line& line, Variables& samples) {
        Step step;
        step.kind = StepKind::For;
        step.line = line.number;
        step.source = std::string(WithoutComment(line.text));
        std::string sample = "0";
        if (const std::optional<std::vector<Token>> words = Words(line, samples)) {
            step.text = Join(*words);
            try {
                const ScenarioParser::ForHeader header = ScenarioParser::ParseForHeader(*words);
                step.name = header.name;
                sample = std::to_string(header.from);
            } catch (const ScenarioSyntaxError& e) {
                Error(line.number, e.message);
            }
        }
        // The body is read even when the header was malformed, so that its errors are found and
        // its end is matched to this loop. Push and Pop keep the loop variable and anything set by
        // a let in the body from reaching the lines after the loop.
        samples.Push();
        if (!step.name.empty()) {
            samples.Set(step.name, sample);
        }
        step.body = Block(samples, &line);
        samples.Pop();
        return step;
    }

    // Works in three stages: the column names from the header, the rows up to do, then the body up
    // to end. The samples are the values around the table until the body is read, when the columns
    // are added.
    Step Table(const Line& line, Variables& samples) {
        Step step;
        step.kind = StepKind::Table;
        step.line = line.number;
        if (const std::optional<std::vector<Token>> words = Words(line, samples)) {
            step.text = Join(*words);
            // Starts at 1 to skip the word table itself.
            for (size_t i = 1; i < words->size(); ++i) {
                const Token& column = (*words)[i];
                if (column.quoted || !IsVariableName(column.text)) {
                    Error(line.number,
                          fmt::format("\"{}\" is not a column name (a letter or _, then letters, "
                                      "digits and _)",
                                      column.text));
                } else if (std::find(step.columns.begin(), step.columns.end(), column.text) !=
                           step.columns.end()) {
                    Error(line.number, fmt::format("the column \"{}\" is named twice", column.text));
                } else {
                    step.columns.push_back(column.text);
                }
            }
            if (words->size() == 1) {
                Error(line.number, "a table names its columns: table NAME ...");
            }
        }
        // Rows up to `do`.
        bool open = false;
        while (_next < _lines.size()) {
            const Line row = _lines[_next++];
            const std::string head = Head(row);
            if (head == "do") {
                open = true;
                break;
            }
            // An end before do is taken as the end of this table, so the lines after it are read
            // as part of the surrounding block.
            if (head == "end") {
                Error(row.number, "a table's rows are followed by do, then the lines to run for each row");
                return step;
            }
            const std::optional<std::vector<Token>> values = Words(row, samples);
            // Either a blank or comment line between rows, or a row whose error Words has already
            // recorded.
            if (!values || values->empty()) {
                continue;
            }
            // Counted after variables are replaced, so the number of values must match with the
            // sample values too.
            if (values->size() != step.columns.size()) {
                Error(row.number, fmt::format("a row of {} value(s) for {} column(s)", values->size(),
                                              step.columns.size()));
                continue;
            }
            Step::Row r;
            r.line = row.number;
            // The row is kept as written, because its variables get their real values only when
            // the table runs.
            r.source = std::string(WithoutComment(row.text));
            step.rows.push_back(std::move(r));
        }
        if (!open) {
            Error(line.number, "this table has no do and end");
            return step;
        }
        if (step.rows.empty()) {
            Error(line.number, "this table has no rows");
        }
        // The body is read once for each row, so that a value that does not fit a line is found.
        const size_t bodyStart = _next;
        size_t bodyEnd = bodyStart;
        // At least one round, even without rows: the body's own errors are still found and _next
        // still moves past its end. Nested tables multiply, so three rows around a table of four
        // read the inner body twelve times.
        const size_t rounds = std::max<size_t>(step.rows.size(), 1);
        for (size_t i = 0; i < rounds; ++i) {
            // Goes back to the first body line, as the previous round left _next after the end.
            _next = bodyStart;
            samples.Push();
            std::vector<Token> values;
            if (i < step.rows.size()) {
                const Line row{step.rows[i].line, step.rows[i].source};
                // The row is expanded before its columns are set, so a row cannot refer to the
                // columns it fills.
                values = Words(row, samples).value_or(std::vector<Token>{});
            }
            for (size_t c = 0; c < step.columns.size(); ++c) {
                // The columns get 0 when there is no row to take values from.
                samples.Set(step.columns[c], c < values.size() ? values[c].text : "0");
            }
            std::vector<Step> body = Block(samples, &line);
            samples.Pop();
            // One copy of the body is enough: lines with variables are stored as source and not
            // with the row's values. The later rounds are read only for the errors they may add.
            if (i == 0) {
                step.body = std::move(body);
            }
            // The rounds stop at the same place, because Head finds end without looking at
            // variable values.
            bodyEnd = _next;
        }
        _next = bodyEnd;
        return step;
    }

    std::vector<Line> _lines;
    // Index of the next unread line, shared by the nested calls; Table also sets it back to read
    // its body again.
    size_t _next = 0;
    std::vector<ScenarioError> _errors;
};

}  // namespace

// Counts steps as written, not as executed. A block counts as one plus its body, so a for over ten
// values with two commands inside gives 3, and a table's rows add nothing.
size_t CountSteps(const std::vector<Step>& steps) {
    size_t count = 0;
    for (const Step& step : steps) {
        count += 1 + CountSteps(step.body);
    }
    return count;
}

// Does not throw for malformed lines; callers must look at the scenario's errors, as the steps
// that could be read are returned next to them.
Scenario ScenarioParser::Parse(std::string_view text) {
    return BlockReader(text).Read();
}

}  // namespace qm::app
