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
};

// A malformed line; the message says what was expected.
struct ScenarioSyntaxError {
    std::string message;
};

}  // namespace qm::app
