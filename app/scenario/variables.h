#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::app {

// The variables a scenario line sees: nested scopes, innermost last, each a name → text map. Loops
// and tables open a scope per round; `let` binds in the innermost one.
class Variables {
  public:
    Variables() { _scopes.emplace_back(); }

    void Push() { _scopes.emplace_back(); }
    void Pop() {
        if (_scopes.size() > 1) {
            _scopes.pop_back();
        }
    }
    void Set(const std::string& name, std::string value) { _scopes.back()[name] = std::move(value); }
    const std::string* Find(std::string_view name) const;

  private:
    std::vector<std::map<std::string, std::string, std::less<>>> _scopes;
};

struct Expanded {
    std::string text;
    // Empty when every ${...} could be replaced.
    std::string error;
};

// Replaces every ${EXPRESSION} of a line with its value. An expression is a variable's name (its
// text as it stands), or whole-number arithmetic over variables and numbers: + - * / %, parentheses,
// min(a, b) and max(a, b). A $ not followed by { is kept as it is.
Expanded ExpandVariables(std::string_view line, const Variables& variables);

// Whether the line holds a ${ at all (lines without one are read once, before anything runs).
bool HasVariables(std::string_view line);

// A variable name: a letter or _, then letters, digits and _.
bool IsVariableName(std::string_view name);

}  // namespace qm::app
