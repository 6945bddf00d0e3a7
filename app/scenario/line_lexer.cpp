/*
 * Cuts a scenario line into words, or finds where its comment starts. LexLine goes through the
 * line once and stops at the first error, leaving the words read so far in the result.
 * WithoutComment follows the same rules for quotes and # but reports no errors.
 */
#include "app/scenario/line_lexer.h"

namespace qm::app {

namespace {

// Counting the carriage return as blank lets lines with Windows endings lex like others.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

LexedLine LexLine(std::string_view line) {
    LexedLine out;
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        // Reached only at the start of a word, so `a#b` stays one word.
        if (line[i] == '#') {
            break;
        }
        Token token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // The size test comes first, so a backslash at the very end is an error and
                    // not a read past the line.
                    if (i == line.size() || (line[i] != '"' && line[i] != '\\')) {
                        out.error = "only \\\" and \\\\ may follow a backslash in a quoted text";
                        return out;
                    }
                    token.text += line[i++];
                    continue;
                }
                token.text += c;
            }
            if (!closed) {
                out.error = "a quoted text is not closed";
                return out;
            }
            if (i < line.size() && !IsBlank(line[i])) {
                out.error = "a quoted text must be followed by a space or the end of the line";
                return out;
            }
        } else {
            while (i < line.size() && !IsBlank(line[i])) {
                if (line[i] == '"') {
                    out.error = "a quote inside a word: put the whole word in quotes";
                    return out;
                }
                token.text += line[i++];
            }
        }
        // An empty pair of quotes still yields a token, with empty text.
        out.tokens.push_back(std::move(token));
    }
    return out;
}

std::string_view WithoutComment(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Skips the escaped character, so \" does not end the quoted text.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '#' && (i == 0 || IsBlank(line[i - 1]))) {
            return line.substr(0, i);
        }
    }
    return line;
}

}  // namespace qm::app
