#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/line_lexer.h"
#include "app/scenario/step.h"

namespace qm::app {

// Reads the scenario language: one command a line, # comments, blank lines ignored. Every line is
// checked before anything runs, so a typo at the end never wastes a long run.
class ScenarioParser {
  public:
    static Scenario Parse(std::string_view text);

    struct LineResult {
        // None for a blank or comment line, or when the line is malformed.
        std::optional<Step> step;
        std::string error;
    };
    static LineResult ParseLine(std::string_view line, int lineNumber);

    // Parses the words of a condition after `command` ("expect", "wait-until"). Throws
    // ScenarioSyntaxError.
    static Condition ParseCondition(const std::vector<Token>& words, const std::string& command);

    static constexpr double kDefaultTimeoutSeconds = 30.0;

    // The header of a for block once its variables are replaced: `for NAME in FROM..TO` (TO not
    // included) or `for NAME in FROM..=TO`. Throws ScenarioSyntaxError.
    struct ForHeader {
        std::string name;
        int64_t from = 0;
        int64_t to = 0;  // one past the last round
    };
    static ForHeader ParseForHeader(const std::vector<Token>& words);

    // A let line once its variables are replaced: `let NAME VALUE`, or `let NAME field PATH TYPE
    // FIELD` / `let NAME field asset:PATH FIELD`, read when the line runs. Throws ScenarioSyntaxError.
    struct LetLine {
        std::string name;
        // The line as it stands with its variables' values.
        std::string text;
        std::optional<Token> value;
        // Field or AssetField, when the value is read from the game.
        Condition field;
    };
    static LetLine ParseLetLine(const std::vector<Token>& words);
};

// A malformed line; the message says what was expected.
struct ScenarioSyntaxError {
    std::string message;
};

}  // namespace qm::app
