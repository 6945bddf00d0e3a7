#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace qm::test {

// Writes `data` as the preferences file in `dir` (emptied first), opens the store on it and checks that
// it ends up usable: every listed key reads back, new values of each kind survive a reopen, and a file
// that was refused sits untouched under its new name, reported at error level.
struct PreferencesFuzzOutcome {
    // What went wrong; empty when all of it holds.
    std::string problem;
    // Whether the store refused the file and moved it aside.
    bool movedAside = false;
};
PreferencesFuzzOutcome OpenPreferencesFromBytes(const uint8_t* data, size_t size,
                                                const std::filesystem::path& dir);

}  // namespace qm::test
