#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/compare_op.h"
#include "app/scenario/line_lexer.h"

namespace qm::app {

// Takes the words of one line in order for the parser; every problem throws ScenarioSyntaxError
// naming what the command wanted.
class WordReader {
  public:
    WordReader(const std::vector<Token>& words, std::string command)
        : _words(words), _command(std::move(command)) {}

    bool AtEnd() const { return _next == _words.size(); }
    size_t Remaining() const { return _words.size() - _next; }

    // The next word, whatever it is; `what` names it in the error when it is missing.
    const Token& Any(std::string_view what);
    // A keyword or name that may not be quoted.
    std::string Word(std::string_view what);
    // One of `choices`, unquoted.
    std::string OneOf(std::string_view what, std::initializer_list<std::string_view> choices);
    std::string ObjectPath();
    // "asset:PATH" → PATH.
    std::string AssetPath();
    int64_t Integer(std::string_view what, int64_t min, int64_t max);
    double Number(std::string_view what, double min, double max);
    CompareOp Op(bool equalityOnly = false);
    // Everything left as one value: a single word, or several unquoted words joined by spaces (a
    // JSON array or object written with spaces).
    Token Value(std::string_view what);
    std::vector<Token> Rest() { return {_words.begin() + static_cast<std::ptrdiff_t>(_next), _words.end()}; }
    void End();

    [[noreturn]] void Fail(const std::string& message) const;

  private:
    const std::vector<Token>& _words;
    std::string _command;
    size_t _next = 0;
};

bool IsObjectPath(std::string_view text);

}  // namespace qm::app
