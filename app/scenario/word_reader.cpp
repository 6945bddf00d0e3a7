/*
 * Hands out the words of a scenario line one by one, checking each against what the command
 * expects. All readers share the cursor _next; most go through Any, which refuses to run past the
 * end, and then test the word's form. Failures end in Fail, which throws with the command's name
 * in front. The words are held by reference, so the vector must outlive the reader, and End has to
 * come last to refuse leftovers.
 */
#include "app/scenario/word_reader.h"

#include <fmt/format.h>

#include "app/number_text.h"
#include "app/scenario/scenario_parser.h"
#include "engine/reflect/json.h"

namespace qm::app {

bool IsObjectPath(std::string_view text) {
    if (text.rfind("//", 0) == 0) {
        return text.size() > 2 && text[2] != '/' && text.back() != '/';
    }
    // A scene name must precede the colon and something must follow the slash: "Main:/Root"
    // passes, ":/Root" and "Main:/" do not.
    const size_t colon = text.find(":/");
    return colon != std::string_view::npos && colon > 0 && text.size() > colon + 2 && text.back() != '/';
}

void WordReader::Fail(const std::string& message) const {
    throw ScenarioSyntaxError{_command + ": " + message};
}

const Token& WordReader::Any(std::string_view what) {
    if (AtEnd()) {
        Fail(fmt::format("{} is missing", what));
    }
    return _words[_next++];
}

std::string WordReader::Word(std::string_view what) {
    const Token& token = Any(what);
    if (token.quoted) {
        Fail(fmt::format("{} cannot be a quoted text", what));
    }
    return token.text;
}

std::string WordReader::OneOf(std::string_view what, std::initializer_list<std::string_view> choices) {
    std::string word = Word(what);
    for (std::string_view choice : choices) {
        if (word == choice) {
            return word;
        }
    }
    std::string list;
    for (std::string_view choice : choices) {
        list += (list.empty() ? "" : ", ") + std::string(choice);
    }
    // Fail is [[noreturn]], so no return is needed after it.
    Fail(fmt::format("{} is one of {}, not \"{}\"", what, list, word));
}

std::string WordReader::ObjectPath() {
    // Any rather than Word, so a path may be quoted.
    const Token& token = Any("the object path");
    if (!IsObjectPath(token.text)) {
        Fail(fmt::format("\"{}\" is not an object path (Scene:/Root/Child or //Name[/Child])", token.text));
    }
    return token.text;
}

std::string WordReader::AssetPath() {
    const Token& token = Any("the asset (asset:PATH)");
    constexpr std::string_view kPrefix = "asset:";
    if (token.text.rfind(kPrefix, 0) != 0 || token.text.size() == kPrefix.size()) {
        Fail(fmt::format("expected asset:PATH, not \"{}\"", token.text));
    }
    return token.text.substr(kPrefix.size());
}

int64_t WordReader::Integer(std::string_view what, int64_t min, int64_t max) {
    const Token& token = Any(what);
    // A quoted "5" counts as text and is refused; both bounds are inclusive.
    const auto value = token.quoted ? std::nullopt : ParseInteger(token.text);
    if (!value || *value < min || *value > max) {
        Fail(fmt::format("{} is a whole number from {} to {}, not \"{}\"", what, min, max, token.text));
    }
    return *value;
}

double WordReader::Number(std::string_view what, double min, double max) {
    const Token& token = Any(what);
    const auto value = token.quoted ? std::nullopt : ParseNumber(token.text);
    if (!value || *value < min || *value > max) {
        Fail(fmt::format("{} is a number from {} to {}, not \"{}\"", what, min, max, token.text));
    }
    return *value;
}

CompareOp WordReader::Op(bool equalityOnly) {
    const Token& token = Any("the comparison (==, !=, <, <=, >, >=)");
    const auto op = token.quoted ? std::nullopt : ParseCompareOp(token.text);
    if (!op) {
        Fail(fmt::format("expected a comparison (==, !=, <, <=, >, >=), not \"{}\"", token.text));
    }
    if (equalityOnly && !IsEquality(*op)) {
        Fail(fmt::format("only == and != compare texts, not {}", token.text));
    }
    return *op;
}

Token WordReader::Value(std::string_view what) {
    if (AtEnd()) {
        Fail(fmt::format("{} is missing", what));
    }
    // A single word is taken as it is, quoted or not, without the JSON check below.
    if (Remaining() == 1) {
        return _words[_next++];
    }
    Token joined;
    for (; _next < _words.size(); ++_next) {
        if (_words[_next].quoted) {
            Fail(fmt::format("{} is one word or one quoted text", what));
        }
        joined.text += (joined.text.empty() ? "" : " ") + _words[_next].text;
    }
    // Several words pass only if they form JSON once joined: "[1," and "2]" become "[1, 2]", while
    // "hello there" is refused.
    if (!engine::ParseJson(joined.text)) {
        Fail(fmt::format("{} has several words: quote a text that holds spaces", what));
    }
    return joined;
}

void WordReader::End() {
    if (!AtEnd()) {
        Fail(fmt::format("unexpected \"{}\" at the end", _words[_next].text));
    }
}

}  // namespace qm::app
