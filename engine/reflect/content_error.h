#pragma once

#include <string>
#include <vector>

namespace qm::engine {

// One problem found in authored content, reported as "file:line: message (object path)".
struct ContentError {
    std::string file;
    int line = 0;
    std::string message;
    std::string objectPath;

    std::string Format() const {
        std::string s = file + ":" + std::to_string(line) + ": " + message;
        if (!objectPath.empty()) {
            s += " (" + objectPath + ")";
        }
        return s;
    }
};

using ContentErrors = std::vector<ContentError>;

}  // namespace qm::engine
