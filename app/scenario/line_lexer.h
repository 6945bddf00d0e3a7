#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::app {

struct Token {
    std::string text;
    // Written in double quotes: always a text, never a number, flag or keyword.
    bool quoted = false;

    bool Is(std::string_view word) const { return !quoted && text == word; }
};

struct LexedLine {
    std::vector<Token> tokens;
    // Empty when the line is well formed.
    std::string error;
};

// Splits one scenario line into words. A word in double quotes may hold spaces and the escapes \" and
// \\; a # at the start of a word (outside quotes) begins a comment that runs to the end of the line.
LexedLine LexLine(std::string_view line);

// The line up to its comment (a # at the start of a word outside quotes), as written.
std::string_view WithoutComment(std::string_view line);

}  // namespace qm::app
