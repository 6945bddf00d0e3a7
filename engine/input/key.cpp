/*
 * Converts between key codes and their names through one table indexed by the enum's value.
 * KeyName is a direct lookup, while KeyFromName scans the same table, so a name from the first
 * leads back to its key in the second.
 */
#include "engine/input/key.h"

#include <array>
#include <cctype>

namespace qm::engine {

namespace {

// Entries must stay in the order of Key: Digit0 has value 27, so "0" sits at index 27. A key
// inserted in the enum needs its name at the same place here.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "Unknown", "A",         "B",          "C",           "D",
    "E",       "F",         "G",          "H",           "I",
    "J",       "K",         "L",          "M",           "N",
    "O",       "P",         "Q",          "R",           "S",
    "T",       "U",         "V",          "W",           "X",
    "Y",       "Z",         "0",          "1",           "2",
    "3",       "4",         "5",          "6",           "7",
    "8",       "9",         "Space",      "Enter",       "Escape",
    "Tab",     "Backspace", "Up",         "Down",        "Left",
    "Right",   "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt", "RightAlt",  "F1",         "F2",          "F3",
    "F4",      "F5",        "F6",         "F7",          "F8",
    "F9",      "F10",       "F11",        "F12",
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto index = static_cast<size_t>(key);
    return index < kNames.size() ? kNames[index] : kNames[0];
}

Key KeyFromName(std::string_view name) {
    // Starts past "Unknown", which reaches the same result through the final return.
    for (size_t i = 1; i < kNames.size(); ++i) {
        if (SameIgnoringCase(kNames[i], name)) {
            return static_cast<Key>(i);
        }
    }
    return Key::Unknown;
}

}  // namespace qm::engine
