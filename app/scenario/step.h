#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/scenario/compare_op.h"
#include "app/scenario/iso_time.h"
#include "app/scenario/line_lexer.h"

namespace qm::app {

enum class ConditionKind {
    SceneLoaded,     // subject: scene name
    SceneNotLoaded,  // subject: scene name
    ActiveScene,     // subject: scene name
    Active,          // subject: object path
    Inactive,        // subject: object path
    PrefsHas,        // subject: key
    PrefsMissing,    // subject: key
    PrefsInt,        // subject: key, op, number
    PrefsString,     // subject: key, op (== or !=), value
    LogContains,     // subject: text
    LogCount,        // subject: text, op, number
    Text,            // subject: object path, op (== or !=), value
    Clickable,       // subject: object path
    NotClickable,    // subject: object path, value (part of the reason; may be empty)
    Field,           // subject: object path, type, field, op, value
    AssetField,      // subject: asset path, field, op, value
    Coins,           // op, number
    AnalyticsEvent,  // subject: event name; optionally field (parameter), op, number
    AudioPlaying,    // op, number
    Music,           // subject: cue asset name or path, or "none"
    QuitRequested,
    AdShowing,  // subject: advertisement format name or "none"
};

struct Condition {
    ConditionKind kind = ConditionKind::QuitRequested;
    // As written, for messages.
    std::string text;
    std::string subject;
    std::string type;
    std::string field;
    CompareOp op = CompareOp::Equal;
    Token value;
    int64_t number = 0;
};

enum class StepKind {
    Start,
    Restart,
    Quit,
    Frames,     // count
    Wait,       // seconds
    WaitUntil,  // condition, seconds (the timeout)
    Expect,     // condition
    Click,      // path
    Invoke,     // path, type, name (operation), arguments (at most one)
    PrefsClear,
    PrefsSetInt,     // name (key), count (value)
    PrefsSetFloat,   // name (key), seconds (value)
    PrefsSetString,  // name (key), value
    PrefsDelete,     // name (key)
    ClockSet,        // time
    ClockAdvance,    // seconds
    Focus,           // flag (true: gained)
    Input,           // name, seconds (value)
    Key,             // name (key), value (tap, down or up)
    Autopilot,       // path (empty: the active level's solution path)
    Screenshot,      // value (file)
    Overview,        // value (file)
    Play,            // seconds (0: until the window closes)
    SetField,        // path, type, name (field), value
    SetAssetField,   // path (asset), name (field), value
    Raise,           // path (asset), arguments
    AdsFill,         // flag (true: on)
    AdsLatency,      // seconds
    AdsFail,         // name (advertisement format)
    AdsClose,
    AdsEarn,
    // A line that uses variables: `source` is read into its command when it runs, with the values
    // the variables have then.
    Deferred,
    Let,    // name (variable), source (the value) or condition (a field to read when it runs)
    For,    // name (variable), source (the header), body
    Table,  // columns, rows, body
};

// One command of a scenario. Which members mean something depends on the kind (see StepKind).
struct Step {
    StepKind kind = StepKind::Start;
    int line = 0;
    // The line as written, without comment and surrounding blanks.
    std::string text;
    std::string path;
    std::string type;
    std::string name;
    Token value;
    std::vector<Token> arguments;
    int64_t count = 0;
    double seconds = 0.0;
    bool flag = false;
    IsoTime time;
    Condition condition;
    // The line as written, variables and all (Deferred, Let, For); empty for a line without any.
    std::string source;
    // The lines inside a for or table block.
    std::vector<Step> body;
    // A table's column names and its rows, each as written (one value a column) with its line.
    std::vector<std::string> columns;
    struct Row {
        int line = 0;
        std::string source;
    };
    std::vector<Row> rows;
};

// Every command a block of steps holds, blocks opened (a for or table header counts as one).
size_t CountSteps(const std::vector<Step>& steps);

struct ScenarioError {
    int line = 0;
    std::string message;
};

struct Scenario {
    std::vector<Step> steps;
    // Every malformed line; a scenario with any is not run.
    std::vector<ScenarioError> errors;
};

}  // namespace qm::app
